-- Functions of the SQL Server dialect that KQ's statements use, for a PostgreSQL database.
-- Run once in the database after its tables (psql -d <database> -f functions.sql).

-- GETDATE(): the server's local date and time, to the second.
CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp(0)
  LANGUAGE sql STABLE AS $$ SELECT localtimestamp(0) $$;

-- LEN(text): characters without the trailing blanks.
CREATE OR REPLACE FUNCTION len(text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT length(rtrim($1, ' ')) $$;
CREATE OR REPLACE FUNCTION len(character) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT length(rtrim(concat($1), ' ')) $$;

-- UCASE(text): upper case.
CREATE OR REPLACE FUNCTION ucase(text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT upper($1) $$;

-- SUBSTRING / SUBSTR of a CHAR value keep its trailing blanks, as the CHAR value holds them
-- (PostgreSQL's own functions see a CHAR value without them). concat() reads the value as stored.
CREATE OR REPLACE FUNCTION "substring"(character, integer, integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.substr(concat($1), $2, $3) $$;
CREATE OR REPLACE FUNCTION substr(character, integer, integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.substr(concat($1), $2, $3) $$;
CREATE OR REPLACE FUNCTION substr(character, integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.substr(concat($1), $2) $$;
