select id_modalidade_transporte,
       codigo_modalidade_transporte,
       descricao_modalidade_transp
  from navir_mat.modalidade_transporte
 where codigo_modalidade_transporte = :codigo_modalidade_transporte
