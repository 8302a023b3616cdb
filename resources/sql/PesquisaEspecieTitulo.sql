select /*PRG #1498*/ et.codigo_especie "Código", et.descricao "Descrição" from navir_fin.especie_titulo et
