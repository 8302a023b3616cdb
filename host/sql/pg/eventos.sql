-- The acknowledgement events' tables for the role NAVIR_USER (after host/sql/eventos.sql on a server).
GRANT SELECT, INSERT, UPDATE, DELETE ON navir_fis.dfe_evento_configuracao, navir_fis.dfe_manifestacao TO "NAVIR_USER";
