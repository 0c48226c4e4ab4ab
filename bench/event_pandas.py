"""The event job the way an engineer would write it with pandas, for timing
beside `tavrelon-cli event`:
    python3 bench/event_pandas.py record.csv
read_csv with parsed times, then per duration a rolling sum over the time
index and its maximum and where it is. It finds the maxima only: no gaps
kept out of windows, no return periods. It is the cheaper job."""

import sys

import pandas as pd

DURATIONS = [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180]


def main():
    df = pd.read_csv(sys.argv[1], parse_dates=["time"], index_col="time")
    rain = df["rain"]
    for minutes in DURATIONS:
        sums = rain.rolling(f"{minutes}min").sum()
        end = sums.idxmax()
        print(minutes, f"{sums.max():.3f}", end)


if __name__ == "__main__":
    main()
