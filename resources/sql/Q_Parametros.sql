SELECT /*PRG #1754*/ P.CODIGO_EMPRESA,
       NVL(p.versao_xml_nfe, '3.10') versao_xml_nfe,
       P.AMBIENTE_NFE,
       P.SERIE_NFE
  FROM navir_ven.parametros P
 WHERE P.codigo_empresa = :codigo_empresa
