"""Reads the version record out of a compiled Windows resource file (.res)
and checks its fields. Usage: check_version_resource.py FILE.res"""
import struct
import sys

RT_VERSION = 16


def resources(data):
    """(type, name, bytes) of each entry of a .res file."""
    offset = 0
    while offset + 8 <= len(data):
        size, header_size = struct.unpack_from("<II", data, offset)
        header = data[offset + 8 : offset + header_size]

        def name_or_id(pos):
            if header[pos : pos + 2] == b"\xff\xff":
                return struct.unpack_from("<H", header, pos + 2)[0], pos + 4
            end = pos
            while header[end : end + 2] != b"\0\0":
                end += 2
            return header[pos:end].decode("utf-16-le"), end + 2

        kind, pos = name_or_id(0)
        name, _ = name_or_id(pos)
        body = data[offset + header_size : offset + header_size + size]
        yield kind, name, body
        offset = (offset + header_size + size + 3) & ~3


def blocks(data, offset, end):
    """The children of a version block: (key, value bytes, value type, children offsets)."""
    while offset < end:
        length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
        key_start = offset + 6
        key_end = key_start
        while data[key_end : key_end + 2] != b"\0\0":
            key_end += 2
        key = data[key_start:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if value_type == 1 else value_length
        value = data[value_start : value_start + value_size]
        children_start = (value_start + value_size + 3) & ~3
        yield key, value, value_type, (children_start, offset + length)
        offset = (offset + length + 3) & ~3


def main():
    data = open(sys.argv[1], "rb").read()
    versions = [body for kind, _, body in resources(data) if kind == RT_VERSION]
    assert len(versions) == 1, f"{len(versions)} version records"
    record = versions[0]
    (key, fixed, _, (start, end)), = blocks(record, 0, len(record))
    assert key == "VS_VERSION_INFO", key
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    assert signature == 0xFEEF04BD
    as_text = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    checks = {
        "file version": (as_text(file_ms, file_ls), "1.1.0.0"),
        "product version": (as_text(product_ms, product_ls), "1.1.0.0"),
    }
    strings, translation = {}, None
    for key, _, _, (child_start, child_end) in blocks(record, start, end):
        for table, value, _, (s_start, s_end) in blocks(record, child_start, child_end):
            if key == "StringFileInfo":
                checks["string table"] = (table, "080404b0")
                for name, text, _, _ in blocks(record, s_start, s_end):
                    strings[name] = text.decode("utf-16-le").rstrip("\0")
            elif key == "VarFileInfo" and table == "Translation":
                translation = struct.unpack("<HH", value)
    for name, expected in [("FileVersion", "1.01"), ("ProductVersion", "1.01"),
                           ("ProductName", "Tavrelon"), ("InternalName", "Tavrelon"),
                           ("OriginalFilename", "Tavrelon.exe")]:
        checks[name] = (strings.get(name), expected)
    checks["translation"] = (translation, (0x0804, 1200))
    failed = [f"{name}: {got!r}, expected {want!r}" for name, (got, want) in checks.items() if got != want]
    for line in failed:
        print("FAIL:", line)
    if not failed:
        print("version record:", ", ".join(f"{k}={v}" for k, v in sorted(strings.items())))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
