-- The recipient's acknowledgement events (manifestação do destinatário) sent to the national
-- events service, per company. Times are seconds since 1970 (UTC).

-- The events service's settings, beside the distribution's; TRAVA_*: who is sending for the company
-- on the embedded file (a lease that expires if its holder dies); ULTIMO_LOTE numbers the batches.
CREATE TABLE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO (
  CODIGO_EMPRESA NUMBER(5) PRIMARY KEY,
  URL_EVENTOS VARCHAR2(500),
  CIENCIA_AUTOMATICA NUMBER(1) DEFAULT 0 NOT NULL,
  ULTIMO_LOTE NUMBER(15) DEFAULT 0 NOT NULL,
  TRAVA_DONO VARCHAR2(64),
  TRAVA_ATE NUMBER(12)
);

-- Each event sent, stored (SITUACAO E) with its signed XML before it goes, and its answer after:
-- R registered (135, 136), D duplicate (573: it already existed), X refused, N never sent.
-- A refused or unsent event keeps its sequence for the next attempt.
CREATE TABLE NAVIR_FIS.DFE_MANIFESTACAO (
  CODIGO_EMPRESA NUMBER(5) NOT NULL,
  CHAVE VARCHAR2(44) NOT NULL,
  TIPO_EVENTO VARCHAR2(6) NOT NULL,
  SEQUENCIA NUMBER(2) NOT NULL,
  ID_LOTE NUMBER(15) NOT NULL,
  JUSTIFICATIVA VARCHAR2(255),
  XML_ASSINADO BLOB NOT NULL,
  SITUACAO VARCHAR2(1) NOT NULL,
  CSTAT NUMBER(3),
  XMOTIVO VARCHAR2(500),
  PROTOCOLO VARCHAR2(20),
  DH_REG_EVENTO VARCHAR2(30),
  ENVIADO_EM NUMBER(12) NOT NULL,
  RESPONDIDO_EM NUMBER(12),
  PRIMARY KEY (CODIGO_EMPRESA, CHAVE, TIPO_EVENTO, SEQUENCIA)
);
CREATE INDEX NAVIR_FIS.IX_DFE_MANIFESTACAO_LOTE ON NAVIR_FIS.DFE_MANIFESTACAO(CODIGO_EMPRESA, ID_LOTE);
