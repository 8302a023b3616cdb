select id_layout_nota_fiscal "Código", descricao "Nome" from navir_fis.layout_nota_fiscal
Where Descricao Like :WordSearch 
