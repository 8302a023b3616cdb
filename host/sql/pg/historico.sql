-- The change history of the categories on a server (after host/sql/historico.sql): one trigger
-- function for the category table and each of its lists, run as the owner of the history
-- (SECURITY DEFINER), so that NAVIR_USER writes the history only through a change of those tables
-- and can neither change nor remove it. Who writes: what the program set on its session
-- (navir.usuario, navir.estacao, navir.origem, see data::Connection::setHistoryContext), or else the
-- login, the client's address and the program's application_name.

CREATE SEQUENCE navir_mat.sq_historico_categoria;

-- A value as text as the screens compare it: numbers without trailing zeros (1, not 1.0).
CREATE FUNCTION navir_mat.historico_texto(v jsonb) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE jsonb_typeof(v) WHEN 'null' THEN NULL
                              WHEN 'number' THEN trim_scale((v #>> '{}')::numeric)::text
                              ELSE v #>> '{}' END
$$;

CREATE FUNCTION navir_mat.historico_registra() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  antes jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
  depois jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
  linha jsonb := COALESCE(depois, antes);
  chave text := TG_ARGV[0];
  id bigint;
  n integer;
BEGIN
  IF TG_OP = 'UPDATE' AND antes = depois THEN
    RETURN NULL;
  END IF;
  id := nextval('navir_mat.sq_historico_categoria');
  INSERT INTO navir_mat.historico_categoria_valor (id_historico, coluna, titulo, valor_antes, valor_depois)
  SELECT id, c.coluna, c.titulo, navir_mat.historico_texto(antes -> lower(c.coluna)), navir_mat.historico_texto(depois -> lower(c.coluna))
    FROM navir_mat.historico_campo c
   WHERE c.tabela = upper(TG_TABLE_NAME) AND c.coluna <> '*'
     AND CASE TG_OP WHEN 'INSERT' THEN jsonb_typeof(depois -> lower(c.coluna)) <> 'null'
                    WHEN 'DELETE' THEN jsonb_typeof(antes -> lower(c.coluna)) <> 'null'
                    ELSE (antes -> lower(c.coluna)) IS DISTINCT FROM (depois -> lower(c.coluna)) END;
  GET DIAGNOSTICS n = ROW_COUNT;
  -- a list's row moved to another category changes no column of its own
  IF TG_OP = 'UPDATE' AND n = 0 AND (antes -> 'sequencial_categoria_entrada') = (depois -> 'sequencial_categoria_entrada') THEN
    RETURN NULL;
  END IF;
  INSERT INTO navir_mat.historico_categoria (id_historico, sequencial_categoria_entrada, momento, usuario, estacao, origem, login,
                                             acao, tabela, id_linha)
  VALUES (id, (linha ->> 'sequencial_categoria_entrada')::numeric, localtimestamp(0),
          COALESCE(NULLIF(current_setting('navir.usuario', true), ''), session_user),
          COALESCE(NULLIF(current_setting('navir.estacao', true), ''), host(inet_client_addr()), 'local'),
          COALESCE(NULLIF(current_setting('navir.origem', true), ''), NULLIF(current_setting('application_name'), ''), 'SQL externo'),
          session_user,
          CASE TG_OP WHEN 'INSERT' THEN 'I' WHEN 'UPDATE' THEN 'A' ELSE 'E' END,
          upper(TG_TABLE_NAME), (linha ->> chave)::numeric);
  RETURN NULL;
END
$$;

CREATE TRIGGER trh_categoria_nota_entrada AFTER INSERT OR UPDATE OR DELETE ON navir_mat.categoria_nota_entrada
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('sequencial_categoria_entrada');
CREATE TRIGGER trh_depara_natureza_operacao AFTER INSERT OR UPDATE OR DELETE ON navir_mat.depara_natureza_operacao
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_depara_natureza_operacao');
CREATE TRIGGER trh_depara_situacao_tributaria AFTER INSERT OR UPDATE OR DELETE ON navir_mat.depara_situacao_tributaria
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_depara_st');
CREATE TRIGGER trh_depara_situacao_tributaria_ipi AFTER INSERT OR UPDATE OR DELETE ON navir_mat.depara_situacao_tributaria_ipi
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_depara_st_ipi');
CREATE TRIGGER trh_depara_st_pis_cofins AFTER INSERT OR UPDATE OR DELETE ON navir_mat.depara_st_pis_cofins
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_depara_st_pis_cofins');
CREATE TRIGGER trh_depara_ibs_cbs AFTER INSERT OR UPDATE OR DELETE ON navir_mat.depara_ibs_cbs
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_depara_ibs_cbs');
CREATE TRIGGER trh_categoria_ajustes_efd AFTER INSERT OR UPDATE OR DELETE ON navir_mat.categoria_ajustes_efd
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_categoria_ajustes_efd');
CREATE TRIGGER trh_categoria_excecao_uf_cfop AFTER INSERT OR UPDATE OR DELETE ON navir_mat.categoria_excecao_uf_cfop
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_categoria_excecao_uf_cfop');
CREATE TRIGGER trh_categoria_entrada_nat_frete AFTER INSERT OR UPDATE OR DELETE ON navir_mat.categoria_entrada_nat_frete
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_categoria_entrada_nat_frete');
CREATE TRIGGER trh_categoria_entrada_usuario AFTER INSERT OR UPDATE OR DELETE ON navir_mat.categoria_entrada_usuario
  FOR EACH ROW EXECUTE FUNCTION navir_mat.historico_registra('id_categoria_entrada_usuario');

-- Not even the owner changes it by mistake.
CREATE FUNCTION navir_mat.historico_imutavel() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'ORA-20071: O histórico das categorias não pode ser alterado nem excluído.' USING ERRCODE = 'P0001';
END
$$;
CREATE TRIGGER trh_historico_imutavel BEFORE UPDATE OR DELETE OR TRUNCATE ON navir_mat.historico_categoria
  FOR EACH STATEMENT EXECUTE FUNCTION navir_mat.historico_imutavel();
CREATE TRIGGER trh_historico_valor_imutavel BEFORE UPDATE OR DELETE OR TRUNCATE ON navir_mat.historico_categoria_valor
  FOR EACH STATEMENT EXECUTE FUNCTION navir_mat.historico_imutavel();

-- NAVIR_USER reads the history; it is written by the trigger function alone.
REVOKE ALL ON navir_mat.historico_categoria, navir_mat.historico_categoria_valor, navir_mat.historico_campo FROM "NAVIR_USER", PUBLIC;
GRANT SELECT ON navir_mat.historico_categoria, navir_mat.historico_categoria_valor, navir_mat.historico_campo TO "NAVIR_USER";
REVOKE ALL ON SEQUENCE navir_mat.sq_historico_categoria FROM "NAVIR_USER", PUBLIC;
-- the embedded database's context row has no use on a server
REVOKE ALL ON navir.historico_contexto FROM "NAVIR_USER", PUBLIC;
REVOKE ALL ON FUNCTION navir_mat.historico_registra() FROM PUBLIC;
