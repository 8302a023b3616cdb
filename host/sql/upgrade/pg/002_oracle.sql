-- Step 2 on a server: sequences past their end raise ORA-08004, LPAD/RPAD stop at 32767
-- characters, RAISE_APPLICATION_ERROR takes -20999 to -20000 only.
CREATE OR REPLACE FUNCTION ora.nextval(seq text) RETURNS numeric LANGUAGE plpgsql AS $$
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

CREATE OR REPLACE FUNCTION ora.pad_width(n numeric, fn text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF trunc(n) > 32767 THEN
    RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long (% to % characters; the limit is 32767)', fn, trunc(n);
  END IF;
  RETURN greatest(trunc(n), 0)::integer;
END $$;
CREATE OR REPLACE FUNCTION ora.lpad(v text, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.lpad(v, ora.pad_width(n, 'LPAD'), f), '') $$;
CREATE OR REPLACE FUNCTION ora.lpad(v numeric, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.lpad(trim_scale(v)::text, ora.pad_width(n, 'LPAD'), f), '') $$;
CREATE OR REPLACE FUNCTION ora.rpad(v text, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.rpad(v, ora.pad_width(n, 'RPAD'), f), '') $$;
CREATE OR REPLACE FUNCTION ora.rpad(v numeric, n numeric, f text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.rpad(trim_scale(v)::text, ora.pad_width(n, 'RPAD'), f), '') $$;

CREATE OR REPLACE FUNCTION ora.raise_application_error(n numeric, msg text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF n IS NULL OR n < -20999 OR n > -20000 OR n <> trunc(n) THEN
    RAISE EXCEPTION 'ORA-21000: error number argument to raise_application_error of % is out of range', n;
  END IF;
  RAISE EXCEPTION 'ORA-%: %', lpad((-n)::integer::text, 5, '0'), msg;
END $$;
