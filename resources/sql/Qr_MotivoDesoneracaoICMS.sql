SELECT /*PRG #1497*/ codigo_desoneracao, descricao_desoneracao
  FROM navir_mat.v_motivo_desoneracao_icms
 ORDER BY codigo_desoneracao
