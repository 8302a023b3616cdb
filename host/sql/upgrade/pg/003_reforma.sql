-- Step 3 on a server: what the role NAVIR_USER may do with the reform's tables (after reforma.sql).
GRANT SELECT, INSERT, UPDATE, DELETE ON navir_fis.situacao_tributaria_ibs_cbs, navir_fis.classificacao_tributaria_ibs_cbs,
  navir_mat.depara_ibs_cbs TO "NAVIR_USER";
GRANT USAGE, SELECT, UPDATE ON navir_mat.sq_depara_ibs_cbs TO "NAVIR_USER";
