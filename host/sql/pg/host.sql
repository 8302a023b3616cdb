-- The host's stored code on PostgreSQL. A package routine SCHEMA.PACKAGE.ROUTINE is the function
-- schema.package$routine. What Oracle keeps in package variables per session (the current company,
-- the screen whose rights are read, the enabled role) lives in settings of the connection (navir.*).
-- Runs after schema.sql; the data layer calls these through its translator.

-- The role that the module's users hold; users are the server's own roles.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'NAVIR_USER') THEN
    BEGIN
      CREATE ROLE "NAVIR_USER" NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;  -- another host database of this server made it meanwhile
    END;
  END IF;
END $$;

-------------------------------------------------------------------------------------------------
-- NAVIR.PKG_NAVIR: current company, screen, permission flags
-------------------------------------------------------------------------------------------------

CREATE FUNCTION navir.pkg_navir$get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT NULLIF(current_setting('navir.empresa', true), '')::numeric $$;

CREATE FUNCTION navir.pkg_navir$set_empresa(p_empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('navir.empresa', COALESCE(p_empresa::text, ''), false);
END $$;

CREATE FUNCTION navir.pkg_navir$set_programa(p_programa text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('navir.programa', COALESCE(upper(p_programa), ''), false);
END $$;

-- Rights per user (the login) and per screen; no row means no restriction (NULL, read through NVL).
CREATE FUNCTION navir.permissao_atual(p_coluna text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  v numeric;
BEGIN
  EXECUTE format('SELECT p.%I FROM navir.permissao_usuario p WHERE p.usuario = $1 AND p.programa = $2', p_coluna)
     INTO v
    USING upper(session_user::text),
          COALESCE(NULLIF(current_setting('navir.programa', true), ''), 'CATEGORIA_NOTA_ENTRADA');
  RETURN v;
END $$;

CREATE FUNCTION navir.pkg_navir$get_no_insert() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT navir.permissao_atual('no_insert') $$;
CREATE FUNCTION navir.pkg_navir$get_no_update() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT navir.permissao_atual('no_update') $$;
CREATE FUNCTION navir.pkg_navir$get_no_delete() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT navir.permissao_atual('no_delete') $$;

-- The session's national-language settings: dates typed day first, shown in ISO to the driver.
CREATE FUNCTION navir.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  PERFORM set_config('navir.nls', '1', false);
END $$;

-------------------------------------------------------------------------------------------------
-- NAVIR.PKG_ERRO: the user's message for a raw error text
-------------------------------------------------------------------------------------------------

-- ORA-20000..20999 carry the application's own text; other codes are looked up in
-- NAVIR.MENSAGEM_ERRO; texts without a code pass unchanged.
CREATE FUNCTION navir.pkg_erro$mensagem_erro(p_erro text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_codigo text;
  v_texto text;
BEGIN
  v_codigo := substring(p_erro FROM 'ORA-(\d{5}):');
  IF v_codigo IS NULL THEN
    RETURN NULLIF(p_erro, '');
  END IF;
  IF v_codigo::integer BETWEEN 20000 AND 20999 THEN
    v_texto := substring(p_erro FROM 'ORA-\d{5}:\s*(.*)$');
    v_texto := regexp_replace(v_texto, '\n?ORA-\d{5}.*$', '');
    RETURN NULLIF(btrim(v_texto, E' \t\r\n'), '');
  END IF;
  SELECT m.mensagem INTO v_texto FROM navir.mensagem_erro m WHERE m.codigo_erro = 'ORA-' || v_codigo;
  RETURN COALESCE(v_texto, 'Erro no banco de dados (ORA-' || v_codigo || ').');
END $$;

-------------------------------------------------------------------------------------------------
-- NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL: inconsistencies collected per session, then written
-------------------------------------------------------------------------------------------------

CREATE FUNCTION navir_fis.pkg_inconsistencia_contabil$pendentes() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS navir_inconsistencia_pendente (
    ordem bigserial, codigo_empresa numeric, data timestamp(0), chave numeric,
    especie text, documento text, descricao_erro text);
END $$;

CREATE FUNCTION navir_fis.pkg_inconsistencia_contabil$registra_inconsistencia(
    p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text, p_descricao text)
  RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM navir_fis.pkg_inconsistencia_contabil$pendentes();
  INSERT INTO pg_temp.navir_inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao);
END $$;

CREATE FUNCTION navir_fis.pkg_inconsistencia_contabil$grava_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM navir_fis.pkg_inconsistencia_contabil$pendentes();
  INSERT INTO navir_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
    FROM pg_temp.navir_inconsistencia_pendente p
   ORDER BY p.ordem;
END $$;

CREATE FUNCTION navir_fis.pkg_inconsistencia_contabil$zera_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM navir_fis.pkg_inconsistencia_contabil$pendentes();
  DELETE FROM pg_temp.navir_inconsistencia_pendente;
END $$;

-------------------------------------------------------------------------------------------------
-- NAVIR_FIS.PKG_CONTA_CONTABIL
-------------------------------------------------------------------------------------------------

CREATE FUNCTION navir_fis.pkg_conta_contabil$possui_filhos(p_conta numeric) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT count(*)::numeric FROM navir_fis.conta_contabil c WHERE c.codigo_conta_contabil_pai = p_conta $$;

-------------------------------------------------------------------------------------------------
-- SET ROLE ... IDENTIFIED BY ...: the role password is kept only as a salted hash, readable by
-- these functions alone. The password itself never reaches the server: navir.role_desafio hands the
-- session the role's salt and a one-time challenge, and navir.set_role takes back
-- sha256(challenge || ':' || sha256(salt || ':' || password)). What a statement log or
-- pg_stat_activity shows of it opens nothing: a challenge serves once, and only the session that
-- holds its token (a setting of that session, never sent to or from the client).
-------------------------------------------------------------------------------------------------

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

-------------------------------------------------------------------------------------------------
-- SYS.USER$ and SYS.SYSAUTH$: Oracle's user and grant base tables, as views over the server's
-- roles. TYPE# 1 is a role that logs in (a user), 0 one that does not; PRIVILEGE# is the USER# of a
-- granted role, or -5 (CREATE SESSION) for every user. Rows inserted into them create real roles
-- and grants, so that the host's scripts keep their Oracle numbers.
-------------------------------------------------------------------------------------------------

CREATE TABLE sys.numero_usuario (
  "user#" numeric PRIMARY KEY,
  name varchar(128) NOT NULL UNIQUE
);

CREATE VIEW sys.papel AS
SELECT r.oid AS oid,
       COALESCE(n."user#", r.oid::bigint::numeric) AS "user#",
       r.rolname::varchar(128) AS name,
       r.rolcanlogin AS login
  FROM pg_catalog.pg_roles r
  LEFT JOIN sys.numero_usuario n ON n.name = r.rolname
 WHERE r.rolname !~ '^pg_';

CREATE VIEW sys."user$" AS
SELECT p."user#",
       p.name,
       (CASE WHEN p.login THEN 1 ELSE 0 END)::numeric AS "type#",
       NULL::timestamp(0) AS ctime
  FROM sys.papel p;

CREATE VIEW sys."sysauth$" AS
SELECT a."grantee#",
       a."privilege#",
       (row_number() OVER (ORDER BY a."grantee#", a."privilege#" DESC))::numeric AS "sequence#",
       a."option$"
  FROM (SELECT g."user#" AS "grantee#", r."user#" AS "privilege#",
               (CASE WHEN m.admin_option THEN 1 END)::numeric AS "option$"
          FROM pg_catalog.pg_auth_members m
          JOIN sys.papel g ON g.oid = m.member
          JOIN sys.papel r ON r.oid = m.roleid
        UNION ALL
        SELECT g."user#", -5, NULL
          FROM sys.papel g
         WHERE g.login) a;

CREATE FUNCTION sys.cria_usuario() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = NEW.name) THEN
    BEGIN
      EXECUTE format('CREATE ROLE %I %s', NEW.name, CASE WHEN NEW."type#" = 1 THEN 'LOGIN' ELSE 'NOLOGIN' END);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;
    END;
  END IF;
  IF NEW."user#" IS NOT NULL THEN
    DELETE FROM sys.numero_usuario n WHERE n."user#" = NEW."user#" OR n.name = NEW.name;
    INSERT INTO sys.numero_usuario ("user#", name) VALUES (NEW."user#", NEW.name);
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER user$_insert INSTEAD OF INSERT ON sys."user$" FOR EACH ROW EXECUTE FUNCTION sys.cria_usuario();

CREATE FUNCTION sys.nome_usuario(p_numero numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT n.name FROM sys.numero_usuario n WHERE n."user#" = p_numero),
                  (SELECT p.name FROM sys.papel p WHERE p."user#" = p_numero)) $$;

-- Runs a change of a role. Roles are the whole server's: a transaction that changed the same role
-- and committed while this one waited makes the server refuse this change ("tuple concurrently
-- updated"); the change is then made again on the committed role. A grant made meanwhile is already
-- there. Any other error goes to the caller.
CREATE FUNCTION sys.altera_papel(p_comando text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  FOR tentativa IN 1..5 LOOP
    BEGIN
      EXECUTE p_comando;
      RETURN;
    EXCEPTION
      WHEN unique_violation THEN
        RETURN;
      WHEN internal_error THEN
        IF SQLERRM <> 'tuple concurrently updated' OR tentativa = 5 THEN
          RAISE;
        END IF;
        PERFORM pg_catalog.pg_sleep(0.02 * tentativa);
    END;
  END LOOP;
END $$;

CREATE FUNCTION sys.concede() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_grantee text;
  v_papel text;
BEGIN
  -- the numbers of this database first: a role made meanwhile by another transaction is not in
  -- this one's view of the catalogue, though GRANT finds it
  v_grantee := sys.nome_usuario(NEW."grantee#");
  IF v_grantee IS NULL THEN
    RAISE EXCEPTION 'ORA-01917: user or role % does not exist', NEW."grantee#";
  END IF;
  IF NEW."privilege#" = -5 THEN
    PERFORM sys.altera_papel(format('ALTER ROLE %I LOGIN', v_grantee));
  ELSIF NEW."privilege#" > 0 THEN
    v_papel := sys.nome_usuario(NEW."privilege#");
    IF v_papel IS NULL THEN
      RAISE EXCEPTION 'ORA-01919: role % does not exist', NEW."privilege#";
    END IF;
    PERFORM sys.altera_papel(format('GRANT %I TO %I%s', v_papel, v_grantee,
                                    CASE WHEN NEW."option$" = 1 THEN ' WITH ADMIN OPTION' ELSE '' END));
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER sysauth$_insert INSTEAD OF INSERT ON sys."sysauth$" FOR EACH ROW EXECUTE FUNCTION sys.concede();

-------------------------------------------------------------------------------------------------
-- NAVIR.NAVIR_SESSION: the host's connection hand-over, private to each session. Every
-- workstation's host writes the same names; through the view a session sees, replaces and consumes
-- only its own rows (keyed by its backend and the time it started, which no later session shares).
-- Rows that a session left behind (a module that did not load, a crash, a kill) go when another
-- session writes its own.
-------------------------------------------------------------------------------------------------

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

-- One session at a time clears the rows of sessions that have ended; the others go on without waiting.
-- The hand-over runs in a REPEATABLE READ transaction: rows that another start cleared after this
-- one's snapshot make the delete a serialization failure. They are gone either way, so only the
-- clearing is undone and the start goes on (changed on existing servers by upgrade step 4).
CREATE FUNCTION navir.limpa_handover() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF pg_try_advisory_xact_lock(78657368825270) THEN
    BEGIN
      DELETE FROM navir.navir_session_dados d
       WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = d.pid);
    EXCEPTION WHEN serialization_failure OR deadlock_detected OR lock_not_available THEN
      NULL;
    END;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER trg_limpa_handover AFTER INSERT ON navir.navir_session_dados
  FOR EACH STATEMENT EXECUTE FUNCTION navir.limpa_handover();
