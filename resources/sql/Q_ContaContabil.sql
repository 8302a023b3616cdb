SELECT /*PRG #1498*/ T.codigo_empenho,
       T.codigo_conta_contabil,
       T.conta,
       T.possui_centro_custo,
       T.possui_objeto_custo,
       T.codigo_objeto_custo,
       OC.DESCRICAO descricao
  FROM (SELECT E.CODIGO_EMPENHO codigo_empenho,
               CC.CODIGO_CONTA_CONTABIL codigo_conta_contabil,
               CC.CONTA conta,
               (SELECT SUM(NVL(C2.POSSUI_CENTRO_CUSTO, 0))
                  FROM NAVIR_FIS.CONTA_CONTABIL C2
                 WHERE C2.CONTA = E.CODIGO_EMPENHO) possui_centro_custo,
               (SELECT COUNT(*)
                  FROM navir_fis.conta_contabil_objeto_custo X, NAVIR_FIS.CONTA_CONTABIL C2
                 WHERE X.CODIGO_CONTA_CONTABIL = C2.CODIGO_CONTA_CONTABIL
                   AND C2.CONTA = E.CODIGO_EMPENHO) possui_objeto_custo,
               (SELECT DECODE(COUNT(*), 1, MAX(X.CODIGO_OBJETO_CUSTO), NULL)
                  FROM navir_fis.conta_contabil_objeto_custo X
                 WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) codigo_objeto_custo
          FROM navir_ger.empenho E, NAVIR_FIS.CONTA_CONTABIL CC
         WHERE CC.CONTA = E.CODIGO_EMPENHO
           AND E.CODIGO_EMPENHO = :codigo_empenho) T
  LEFT JOIN navir_ger.objeto_custo OC ON OC.CODIGO_OBJETO_CUSTO = T.codigo_objeto_custo
 ORDER BY T.codigo_conta_contabil
