Select /*PRG #1498*/ Codigo_credito "Código", Descricao "Descrição" from navir_fis.base_credito_pis_cofins 
Where Descricao Like :WordSearch 
