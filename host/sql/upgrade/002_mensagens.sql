-- Step 2: the error texts of lost connections, time-outs, concurrent writes and statement texts
-- holding more than one statement. A text already there is kept.
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-00911', 'Comando SQL inválido: o texto traz mais de um comando.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-00911');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-00600', 'Erro interno do banco de dados.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-00600');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-03113', 'A conexão com o servidor de banco de dados foi perdida e a operação não foi concluída. Os dados digitados continuam na tela; tente de novo: a conexão é refeita.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-03113');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-03114', 'Sem conexão com o servidor de banco de dados. Os dados digitados continuam na tela; tente de novo em instantes.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-03114');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-01013', 'A operação excedeu o tempo limite e foi cancelada; nada foi gravado. Os dados digitados continuam na tela; tente de novo.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-01013');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-08177', 'Este registro foi alterado por outro usuário ao mesmo tempo; nada foi gravado. Os dados digitados continuam na tela.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-08177');
INSERT INTO NAVIR.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
SELECT 'ORA-00060', 'Outro usuário gravava os mesmos registros ao mesmo tempo; nada foi gravado. Os dados digitados continuam na tela; tente de novo.' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM NAVIR.MENSAGEM_ERRO M WHERE M.CODIGO_ERRO = 'ORA-00060');
