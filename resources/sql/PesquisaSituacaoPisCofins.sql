Select /*PRG #1498*/ CODIGO_SITUACAO_PIS_COFINS "Código", Descricao "Descrição" from navir_fis.situacao_tributaria_pis_cofins
Where Descricao Like :WordSearch 
