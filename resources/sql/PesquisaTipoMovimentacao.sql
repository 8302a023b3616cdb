Select /*PRG #1498*/ Codigo_Tipo_Movimentacao "Código", Descricao "Descrição" from navir_mat.tipo_movimentacao 
Where Descricao Like :WordSearch 
  and operacao = 'E' 
