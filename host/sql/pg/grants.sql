-- What the role NAVIR_USER may do: read and write the host's tables and sequences, read the
-- reference views; never read the role password's hash (only navir.set_role does).
GRANT USAGE ON SCHEMA navir, navir_mat, navir_fis, navir_ger, navir_fin, navir_pec, navir_ven, sys, ora TO "NAVIR_USER";
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA navir, navir_mat, navir_fis, navir_ger, navir_fin, navir_pec, navir_ven TO "NAVIR_USER";
GRANT SELECT ON ALL TABLES IN SCHEMA sys TO "NAVIR_USER";
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA navir, navir_mat, navir_fis, navir_ger, navir_fin, navir_pec, navir_ven TO "NAVIR_USER";
-- UPDATE: the browse form refreshes a row through the harmless "UPDATE DUAL SET DUMMY = DUMMY"
GRANT SELECT, UPDATE ON public.dual TO "NAVIR_USER";
REVOKE ALL ON navir.role_senha, navir.role_desafio FROM "NAVIR_USER";
-- the hand-over through its view only: each session its own rows
REVOKE ALL ON navir.navir_session_dados FROM "NAVIR_USER";
REVOKE ALL ON FUNCTION navir.set_role(text, text), navir.role_desafio(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION navir.set_role(text, text), navir.role_desafio(text) TO "NAVIR_USER";
