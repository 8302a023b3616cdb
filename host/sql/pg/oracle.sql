-- Oracle built-ins that the host's SQL uses and PostgreSQL lacks or treats otherwise. The data
-- layer's translator calls them as ora.<name>; NVL, DECODE and the like become plain SQL instead.
-- As on Oracle, a function that would return an empty text returns NULL.

CREATE SCHEMA ora;

-- SYSDATE: the server's clock, or the fixed hour, shifted by NAVIR.RELOGIO_SERVIDOR.
CREATE FUNCTION ora.sysdate() RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
  r record;
BEGIN
  SELECT c.hora_fixa, c.deslocamento_segundos INTO r FROM navir.relogio_servidor c LIMIT 1;
  RETURN (COALESCE(r.hora_fixa, statement_timestamp()::timestamp)
          + make_interval(secs => COALESCE(r.deslocamento_segundos, 0)::double precision))::timestamp(0);
END $$;

CREATE FUNCTION ora.nextval(seq text) RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(seq) IS NULL THEN
    RAISE EXCEPTION 'ORA-02289: sequence does not exist (%)', upper(seq);
  END IF;
  RETURN pg_catalog.nextval(seq::regclass);
EXCEPTION WHEN sequence_generator_limit_exceeded THEN
  -- as Oracle numbers it; the sequence stays at its last value
  RAISE EXCEPTION 'ORA-08004: sequence %.NEXTVAL % and cannot be instantiated', upper(seq),
    CASE WHEN (SELECT seqincrement FROM pg_catalog.pg_sequence WHERE seqrelid = seq::regclass) < 0
         THEN 'goes below MINVALUE' ELSE 'exceeds MAXVALUE' END;
END $$;

CREATE FUNCTION ora.currval(seq text) RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(seq) IS NULL THEN
    RAISE EXCEPTION 'ORA-02289: sequence does not exist (%)', upper(seq);
  END IF;
  RETURN pg_catalog.currval(seq::regclass);
END $$;

-- TO_NUMBER: blanks around the digits are allowed; anything else is "invalid number".
CREATE FUNCTION ora.to_number(v text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(btrim(v), '')::numeric $$;
CREATE FUNCTION ora.to_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION ora.to_number(v text, fmt text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.to_number(NULLIF(btrim(v), ''), fmt) $$;

-- TO_DATE: Oracle's format models are PostgreSQL's; any punctuation matches any punctuation.
CREATE FUNCTION ora.to_date(v text, fmt text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.to_timestamp(NULLIF(btrim(v), ''), fmt)::timestamp(0) $$;
CREATE FUNCTION ora.to_date(v text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT NULLIF(btrim(v), '')::timestamp(0) $$;
CREATE FUNCTION ora.to_date(v timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$ SELECT v::timestamp(0) $$;

-- TO_CHAR: numbers without trailing zeros; dates in the session's ISO form unless a format is given.
CREATE FUNCTION ora.to_char(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(v)::text $$;
CREATE FUNCTION ora.to_char(v numeric, fmt text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.to_char(v, fmt), '') $$;
CREATE FUNCTION ora.to_char(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE FUNCTION ora.to_char(v timestamp, fmt text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.to_char(v, fmt), '') $$;
CREATE FUNCTION ora.to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(v, '') $$;
CREATE FUNCTION ora.to_char(v text, fmt text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT NULLIF(pg_catalog.to_char(v::timestamp, fmt), '') $$;

-- SUBSTR: position 0 counts as 1, a negative one counts from the end.
CREATE FUNCTION ora.substr(v text, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
           WHEN v IS NULL OR p IS NULL OR l IS NULL OR l < 1 THEN NULL
           WHEN p < 0 AND -p > length(v) THEN NULL
           ELSE NULLIF(pg_catalog.substr(v, (CASE WHEN p > 0 THEN trunc(p) WHEN p = 0 THEN 1
                                                  ELSE length(v) + trunc(p) + 1 END)::integer, trunc(l)::integer), '')
         END $$;
CREATE FUNCTION ora.substr(v text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT ora.substr(v, p, greatest(length(v), 1)::numeric) $$;
CREATE FUNCTION ora.substr(v numeric, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT ora.substr(trim_scale(v)::text, p, l) $$;
CREATE FUNCTION ora.substr(v numeric, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT ora.substr(trim_scale(v)::text, p) $$;

CREATE FUNCTION ora.instr(v text, s text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL OR s IS NULL THEN NULL ELSE strpos(v, s)::numeric END $$;
CREATE FUNCTION ora.instr(v text, s text, p numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL OR s IS NULL OR p IS NULL THEN NULL
              WHEN strpos(pg_catalog.substr(v, greatest(p, 1)::integer), s) = 0 THEN 0
              ELSE (strpos(pg_catalog.substr(v, greatest(p, 1)::integer), s) + greatest(p, 1) - 1)::numeric END $$;

-- TRUNC of a date cuts the time; of a number, the decimals.
CREATE FUNCTION ora.trunc(v timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT date_trunc('day', v)::timestamp(0) $$;
CREATE FUNCTION ora.trunc(v timestamp, fmt text) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT date_trunc(CASE upper(fmt) WHEN 'MM' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'YYYY' THEN 'year'
                                    WHEN 'YEAR' THEN 'year' WHEN 'HH' THEN 'hour' WHEN 'HH24' THEN 'hour'
                                    WHEN 'MI' THEN 'minute' ELSE 'day' END, v)::timestamp(0) $$;
CREATE FUNCTION ora.trunc(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(v) $$;
CREATE FUNCTION ora.trunc(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.trunc(v, d::integer) $$;

-- LPAD/RPAD take numbers as well as texts. The width is at most 32767, the longest VARCHAR2 of
-- the host's database: a larger one is an error, never gigabytes of fill.
CREATE FUNCTION ora.pad_width(n numeric, fn text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF trunc(n) > 32767 THEN
    RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long (% to % characters; the limit is 32767)', fn, trunc(n);
  END IF;
  RETURN greatest(trunc(n), 0)::integer;
END $$;
CREATE FUNCTION ora.lpad(v text, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.lpad(v, ora.pad_width(n, 'LPAD'), f), '') $$;
CREATE FUNCTION ora.lpad(v numeric, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.lpad(trim_scale(v)::text, ora.pad_width(n, 'LPAD'), f), '') $$;
CREATE FUNCTION ora.rpad(v text, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.rpad(v, ora.pad_width(n, 'RPAD'), f), '') $$;
CREATE FUNCTION ora.rpad(v numeric, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.rpad(trim_scale(v)::text, ora.pad_width(n, 'RPAD'), f), '') $$;

-- Oracle takes only the numbers -20999 to -20000.
CREATE FUNCTION ora.raise_application_error(n numeric, msg text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF n IS NULL OR n < -20999 OR n > -20000 OR n <> trunc(n) THEN
    RAISE EXCEPTION 'ORA-21000: error number argument to raise_application_error of % is out of range', n;
  END IF;
  RAISE EXCEPTION 'ORA-%: %', lpad((-n)::integer::text, 5, '0'), msg;
END $$;

-- Date arithmetic in days, as Oracle's: SYSDATE - 1, DATA + 30.
CREATE FUNCTION ora.date_plus(v timestamp, d numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT (v + make_interval(secs => (d * 86400)::double precision))::timestamp(0) $$;
CREATE FUNCTION ora.date_minus(v timestamp, d numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT (v - make_interval(secs => (d * 86400)::double precision))::timestamp(0) $$;
CREATE OPERATOR public.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.date_plus);
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.date_minus);
