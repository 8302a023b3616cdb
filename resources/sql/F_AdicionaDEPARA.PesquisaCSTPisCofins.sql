select codigo_situacao_pis_cofins "Código", descricao "Descrição" from navir_fis.situacao_tributaria_pis_cofins
