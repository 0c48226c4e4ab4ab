"""The batch job the way an engineer would write it with pandas, for timing
beside `tavrelon-cli batch`:
    python3 bench/batch_pandas.py rows.csv out.csv
read_csv, the general formula q = A(1 + C·L(P)) / (t + b)^n written with
numpy (L = lg P for the six central districts, ln P for the others), q and
Q = ψ·q·F to three decimals, to_csv. It knows none of the published tables,
single-period or interval formulas that `batch --method auto` applies; it is
the cheaper job, and the one an engineer would write by hand."""

import sys

import numpy as np
import pandas as pd

# A, C, b, n by district (calc/general_formula.h), and whether L is lg P.
CENTRAL = (3618.427, 0.438, 11.259, 0.75, True)
PARAMETERS = {
    "越秀区": CENTRAL, "荔湾区": CENTRAL, "海珠区": CENTRAL,
    "天河区": CENTRAL, "白云区": CENTRAL, "南沙区": CENTRAL,
    "花都区": (2017.873, 0.582, 9.437, 0.716, False),
    "增城区": (2538.879, 0.416, 7.813, 0.732, False),
    "从化区": (2690.403, 0.388, 7.897, 0.746, False),
    "番禺区": (2458.657, 0.476, 8.873, 0.749, False),
    "黄埔区": (2458.657, 0.476, 8.873, 0.749, False),
}


def main():
    source, target = sys.argv[1], sys.argv[2]
    df = pd.read_csv(source, encoding="utf-8-sig", dtype={"district": str})
    table = pd.DataFrame.from_dict(PARAMETERS, orient="index", columns=["A", "C", "b", "n", "lg"])
    p = table.reindex(df["district"]).to_numpy()
    A, C, b, n = (p[:, i].astype(float) for i in range(4))
    lg = p[:, 4].astype(bool)
    P = df["P"].to_numpy(dtype=float)
    t = df["t"].to_numpy(dtype=float)
    L = np.where(lg, np.log10(P), np.log(P))
    q = A * (1 + C * L) / np.power(t + b, n)
    df["q"] = np.round(q, 3)
    df["method"] = "general"
    df["Q"] = np.round(df["psi"] * df["q"] * df["area"], 3)
    df["error"] = np.where(np.isnan(q), "unknown district", "")
    df.to_csv(target, index=False)


if __name__ == "__main__":
    main()
