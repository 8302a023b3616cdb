select codigo_situacao_tributaria "Código", descricao "Descrição" from navir_fis.situacao_tributaria
