select t.codigo_tipo_movimentacao "Código",
       t.descricao "Descrição"
  from navir_mat.tipo_movimentacao t
 where t.operacao = 'S'
 order by t.codigo_tipo_movimentacao
