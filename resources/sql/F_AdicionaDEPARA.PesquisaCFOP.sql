select codigo_natureza_operacao "Código", nome "Descrição" from navir_mat.natureza_operacao
