# Translates db/schema.sql (the embedded store's tables) into PostgreSQL's:
#  - CHAR columns keep their type and drop the embedded store's collation (a server's CHAR
#    ignores trailing blanks in comparisons by itself);
#  - the date-time type becomes a timestamp to the second;
#  - an index of more columns than PostgreSQL allows (32; the embedded store's covering indexes)
#    keeps its first 32 columns.
function emit(stmt,    lp, rp, n, cols, i, out) {
    lp = index(stmt, "(")
    rp = length(stmt)
    while (rp > 0 && substr(stmt, rp, 1) != ")") rp--
    n = split(substr(stmt, lp + 1, rp - lp - 1), cols, ",")
    if (n <= 32) { printf "%s", stmt; return }
    out = cols[1]
    for (i = 2; i <= 32; i++) out = out "," cols[i]
    print substr(stmt, 1, lp) out ");"
}
{
    gsub(/ COLLATE RTRIM/, "")
    gsub(/DATETIME/, "TIMESTAMP(0)")
}
/^CREATE (UNIQUE )?INDEX/ || inIndex {
    buf = buf $0 "\n"
    inIndex = 1
    if ($0 ~ /;/) { emit(buf); buf = ""; inIndex = 0 }
    next
}
{ print }
