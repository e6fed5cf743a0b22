# Translates db/schema.sql (the embedded store's tables) into PostgreSQL's: CHAR columns keep their
# type and drop the embedded store's collation (a server's CHAR ignores trailing blanks by itself),
# and the date-time type becomes a timestamp to the second.
s/ COLLATE RTRIM//g
s/\bDATETIME\b/TIMESTAMP(0)/g
