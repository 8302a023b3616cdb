-- Objects behind the host's stored code: the one-row DUAL, rights per user and per screen,
-- the error texts the error translation returns, the application role's password (salted hash
-- only) and the server clock's offset.
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) VALUES ('X');

CREATE TABLE NAVIR.PERMISSAO_USUARIO (
  USUARIO   VARCHAR2(30) NOT NULL,
  PROGRAMA  VARCHAR2(60) NOT NULL,
  NO_INSERT NUMBER(1),
  NO_UPDATE NUMBER(1),
  NO_DELETE NUMBER(1),
  PRIMARY KEY (USUARIO, PROGRAMA)
);

CREATE TABLE NAVIR.MENSAGEM_ERRO (
  CODIGO_ERRO VARCHAR2(20) PRIMARY KEY,
  MENSAGEM    VARCHAR2(2000) NOT NULL
);
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00001', 'Registro já cadastrado: a chave informada já existe.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01400', 'Campo obrigatório não informado.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-02291', 'Código informado não existe no cadastro relacionado.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-02292', 'Registro não pode ser excluído: existem registros dependentes.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00054', 'Registro em uso por outro usuário. Tente novamente em instantes.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00942', 'Tabela ou visão inexistente.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00904', 'Coluna ou função inexistente.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00900', 'Comando SQL inválido.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00911', 'Comando SQL inválido: o texto traz mais de um comando.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00600', 'Erro interno do banco de dados.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01722', 'Número inválido.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01858', 'Data inválida.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-02289', 'Sequência inexistente.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01979', 'Senha do papel de acesso inválida.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01924', 'Papel de acesso não concedido ou inexistente.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-12154', 'Não foi possível conectar ao banco de dados.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-03113', 'A conexão com o servidor de banco de dados foi perdida e a operação não foi concluída. Os dados digitados continuam na tela; tente de novo: a conexão é refeita.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-03114', 'Sem conexão com o servidor de banco de dados. Os dados digitados continuam na tela; tente de novo em instantes.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-01013', 'A operação excedeu o tempo limite e foi cancelada; nada foi gravado. Os dados digitados continuam na tela; tente de novo.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-08177', 'Este registro foi alterado por outro usuário ao mesmo tempo; nada foi gravado. Os dados digitados continuam na tela.');
INSERT INTO NAVIR.MENSAGEM_ERRO VALUES ('ORA-00060', 'Outro usuário gravava os mesmos registros ao mesmo tempo; nada foi gravado. Os dados digitados continuam na tela; tente de novo.');

CREATE TABLE NAVIR.ROLE_SENHA (
  ROLE VARCHAR2(30) PRIMARY KEY,
  SALT VARCHAR2(64) NOT NULL,
  HASH VARCHAR2(128) NOT NULL
);

-- SYSDATE = (HORA_FIXA, or the machine's clock) + DESLOCAMENTO_SEGUNDOS
CREATE TABLE NAVIR.RELOGIO_SERVIDOR (DESLOCAMENTO_SEGUNDOS NUMBER NOT NULL, HORA_FIXA DATE);
INSERT INTO NAVIR.RELOGIO_SERVIDOR (DESLOCAMENTO_SEGUNDOS) VALUES (0);
