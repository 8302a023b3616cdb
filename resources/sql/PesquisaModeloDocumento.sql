Select /*PRG #1498*/ Codigo "Código", Descricao "Descrição" from navir_fis.modelo_documento_efd
Where Descricao Like :WordSearch 
