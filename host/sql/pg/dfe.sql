-- The received-NF-e tables for the role NAVIR_USER (after host/sql/dfe.sql on a server).
GRANT SELECT, INSERT, UPDATE, DELETE ON navir_fis.dfe_configuracao, navir_fis.dfe_controle, navir_fis.dfe_documento,
  navir_fis.dfe_nfe, navir_fis.dfe_evento, navir_fis.dfe_lacuna, navir_fis.dfe_consulta_pontual TO "NAVIR_USER";
