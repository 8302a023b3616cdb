-- Step 1, on a server built before the role challenge: the role switch by challenge and proof
-- (the stored hash stays as it was), and the hand-over private to each session. The old hand-over
-- table held only rows of starts in progress; stop the workstations before upgrading.

CREATE TABLE navir.role_desafio (
  pid integer PRIMARY KEY,
  token text NOT NULL,
  papel text NOT NULL,
  desafio text NOT NULL
);

CREATE FUNCTION navir.role_desafio(p_role text) RETURNS text
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_salt text;
  v_token text := replace(gen_random_uuid()::text, '-', '');
  v_desafio text := replace(gen_random_uuid()::text, '-', '') || replace(gen_random_uuid()::text, '-', '');
BEGIN
  SELECT r.salt INTO v_salt FROM navir.role_senha r WHERE r.role = upper(p_role);
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = upper(p_role))
     OR NOT pg_has_role(session_user, upper(p_role), 'MEMBER') THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(p_role);
  END IF;
  INSERT INTO navir.role_desafio (pid, token, papel, desafio) VALUES (pg_backend_pid(), v_token, upper(p_role), v_desafio)
    ON CONFLICT (pid) DO UPDATE SET token = EXCLUDED.token, papel = EXCLUDED.papel, desafio = EXCLUDED.desafio;
  PERFORM set_config('navir.desafio', v_token, false);
  RETURN v_salt || ':' || v_desafio;
END $$;

-- the argument is now a proof, never the password (its name changes, so the function is made anew)
DROP FUNCTION navir.set_role(text, text);
CREATE FUNCTION navir.set_role(p_role text, p_prova text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  s record;
  v_papel text;
  v_desafio text;
BEGIN
  SELECT r.salt, r.hash INTO s FROM navir.role_senha r WHERE r.role = upper(p_role);
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = upper(p_role))
     OR NOT pg_has_role(session_user, upper(p_role), 'MEMBER') THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(p_role);
  END IF;
  -- a challenge serves one switch (a wrong proof undoes nothing but this call)
  DELETE FROM navir.role_desafio c WHERE c.pid = pg_backend_pid()
     AND c.token = coalesce(current_setting('navir.desafio', true), '')
  RETURNING c.papel, c.desafio INTO v_papel, v_desafio;
  PERFORM set_config('navir.desafio', '', false);
  IF v_desafio IS NULL OR v_papel <> upper(p_role)
     OR encode(sha256(convert_to(v_desafio || ':' || s.hash, 'UTF8')), 'hex') IS DISTINCT FROM p_prova THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(p_role);
  END IF;
  PERFORM set_config('navir.papel', upper(p_role), false);
END $$;

DROP TABLE navir.navir_session;

CREATE FUNCTION navir.sessao_handover() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_backend_pid()::text || '@' || (SELECT extract(epoch FROM a.backend_start)::text
                                              FROM pg_catalog.pg_stat_get_activity(pg_backend_pid()) a) $$;

CREATE TABLE navir.navir_session_dados (
  pid integer NOT NULL DEFAULT pg_backend_pid(),
  sessao text NOT NULL DEFAULT navir.sessao_handover(),
  name varchar(200) NOT NULL,
  c_value varchar(4000),
  n_value numeric,
  PRIMARY KEY (sessao, name)
);

CREATE VIEW navir.navir_session AS
SELECT d.name, d.c_value, d.n_value FROM navir.navir_session_dados d WHERE d.sessao = navir.sessao_handover();

CREATE FUNCTION navir.limpa_handover() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF pg_try_advisory_xact_lock(78657368825270) THEN
    DELETE FROM navir.navir_session_dados d
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = d.pid);
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER trg_limpa_handover AFTER INSERT ON navir.navir_session_dados
  FOR EACH STATEMENT EXECUTE FUNCTION navir.limpa_handover();

GRANT SELECT, INSERT, UPDATE, DELETE ON navir.navir_session TO "NAVIR_USER";
REVOKE ALL ON navir.role_desafio, navir.navir_session_dados FROM "NAVIR_USER";
REVOKE ALL ON FUNCTION navir.set_role(text, text), navir.role_desafio(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION navir.set_role(text, text), navir.role_desafio(text) TO "NAVIR_USER";
