// The program's version, as the command line's --version gives it: set
// by build.mjs from the build's configuration.
declare const TAVRELON_VERSION: string;

export const Version: string = TAVRELON_VERSION;
