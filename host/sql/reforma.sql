-- The 2026 consumption-tax reform (IBS and CBS): the code tables and the category's FROM-TO list.
-- Run after schema.sql on a new database, and as upgrade step 3 on a database built before these
-- tables existed: never change it; a later change of these tables is a step of its own.

-- CREDITO_ADQUIRENTE: S the buyer credits the tax shown; N no credit unless a presumed credit is
-- given; T credit transferred; A adjustment or declaration only. A category's list may override it.
CREATE TABLE NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS (
  CODIGO_SITUACAO_IBS_CBS VARCHAR2(3) PRIMARY KEY,
  DESCRICAO VARCHAR2(200) NOT NULL,
  CREDITO_ADQUIRENTE VARCHAR2(1) NOT NULL
);

-- The six-digit classification (its first three digits are its CST); the official table changes
-- by technical note and is loaded by navir-dbtool refdata --cclasstrib.
CREATE TABLE NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS (
  CODIGO_CLASSIFICACAO VARCHAR2(6) PRIMARY KEY,
  CODIGO_SITUACAO_IBS_CBS VARCHAR2(3) NOT NULL,
  NOME VARCHAR2(500) NOT NULL,
  REDUCAO_IBS NUMBER(7,4),
  REDUCAO_CBS NUMBER(7,4),
  FOREIGN KEY (CODIGO_SITUACAO_IBS_CBS) REFERENCES NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS(CODIGO_SITUACAO_IBS_CBS)
);

-- FROM: the supplier's CST and, optionally, its classification (null: any classification of that
-- CST; a row with the exact classification wins). TO: the entry's CST and classification and the
-- credit decision: S credits the tax shown, N no credit, P presumed credit only.
CREATE TABLE NAVIR_MAT.DEPARA_IBS_CBS (
  ID_DEPARA_IBS_CBS NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_CATEGORIA_ENTRADA NUMBER(10) NOT NULL,
  CODIGO_CST_DE VARCHAR2(3),
  CODIGO_CLASSIFICACAO_DE VARCHAR2(6),
  CODIGO_CST_PARA VARCHAR2(3),
  CODIGO_CLASSIFICACAO_PARA VARCHAR2(6),
  CREDITO VARCHAR2(1),
  FOREIGN KEY (SEQUENCIAL_CATEGORIA_ENTRADA) REFERENCES NAVIR_MAT.CATEGORIA_NOTA_ENTRADA(SEQUENCIAL_CATEGORIA_ENTRADA)
);
CREATE INDEX NAVIR_MAT.IX_DEPARA_IBS_CBS_CATEGORIA ON NAVIR_MAT.DEPARA_IBS_CBS(SEQUENCIAL_CATEGORIA_ENTRADA);

CREATE SEQUENCE NAVIR_MAT.SQ_DEPARA_IBS_CBS START WITH 1000;
