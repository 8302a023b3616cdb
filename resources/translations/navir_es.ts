<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>ClassificacaoCsv</name>
    <message>
        <source>O arquivo está vazio: falta a linha de cabeçalho.</source>
        <translation>El archivo está vacío: falta la línea de encabezado.</translation>
    </message>
    <message>
        <source>Linha 1: o cabeçalho não tem a(s) coluna(s) %1.</source>
        <translation>Línea 1: el encabezado no tiene la(s) columna(s) %1.</translation>
    </message>
    <message>
        <source>código &quot;%1&quot; não tem seis dígitos</source>
        <translation>el código &quot;%1&quot; no tiene seis dígitos</translation>
    </message>
    <message>
        <source>CST &quot;%1&quot; não tem três dígitos</source>
        <translation>el CST &quot;%1&quot; no tiene tres dígitos</translation>
    </message>
    <message>
        <source>o código %1 não começa pelo seu CST %2</source>
        <translation>el código %1 no comienza por su CST %2</translation>
    </message>
    <message>
        <source>sem nome</source>
        <translation>sin nombre</translation>
    </message>
    <message>
        <source>nome com mais de 500 caracteres</source>
        <translation>nombre con más de 500 caracteres</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; não é um percentual de 0 a 100</source>
        <translation>%1 &quot;%2&quot; no es un porcentaje de 0 a 100</translation>
    </message>
    <message>
        <source>código %1 repetido (já na linha %2)</source>
        <translation>código %1 repetido (ya en la línea %2)</translation>
    </message>
    <message>
        <source>Linha %1: %2.</source>
        <translation>Línea %1: %2.</translation>
    </message>
    <message>
        <source>O arquivo não tem nenhuma classificação abaixo do cabeçalho.</source>
        <translation>El archivo no tiene ninguna clasificación debajo del encabezado.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>No fue posible leer el archivo %1: %2</translation>
    </message>
    <message>
        <source>Linha %1: CST %2 não cadastrado na tabela de CST do IBS/CBS.</source>
        <translation>Línea %1: CST %2 no registrado en la tabla de CST del IBS/CBS.</translation>
    </message>
</context>
<context>
    <name>CsvEstrito</name>
    <message>
        <source>Linha %1: o arquivo traz o caractere de controle 0x%2; não é uma tabela em texto e foi recusado.</source>
        <translation>Línea %1: el archivo trae el carácter de control 0x%2; no es una tabla de texto y fue rechazado.</translation>
    </message>
    <message>
        <source>Linha %1: o byte 0x%2 não é texto em UTF-8 nem em Windows-1252; o arquivo foi recusado.</source>
        <translation>Línea %1: el byte 0x%2 no es texto en UTF-8 ni en Windows-1252; el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>as aspas que abrem a célula %1 não se fecham até o fim do arquivo</source>
        <translation>las comillas que abren la celda %1 no se cierran hasta el final del archivo</translation>
    </message>
    <message>
        <source>a célula %1 tem texto depois das aspas que a fecham (aspas dentro de uma célula são escritas dobradas: &quot;&quot;)</source>
        <translation>la celda %1 tiene texto después de las comillas que la cierran (las comillas dentro de una celda se escriben dobles: &quot;&quot;)</translation>
    </message>
    <message>
        <source>a célula %1 tem aspas no meio do texto; uma célula com aspas vai toda entre aspas, com as de dentro dobradas (&quot;Tubos de 2&quot;&quot; de diâmetro&quot;)</source>
        <translation>la celda %1 tiene comillas en medio del texto; una celda con comillas va toda entre comillas, con las de dentro dobles (&quot;Tubos de 2&quot;&quot; de diâmetro&quot;)</translation>
    </message>
    <message>
        <source>Linha %1 (cabeçalho): %2.</source>
        <translation>Línea %1 (encabezado): %2.</translation>
    </message>
    <message>
        <source>%1 célula(s), e o cabeçalho tem %2 (um separador a mais ou a menos; um texto com &quot;%3&quot; vai entre aspas)</source>
        <translation>%1 celda(s), y el encabezado tiene %2 (un separador de más o de menos; un texto con &quot;%3&quot; va entre comillas)</translation>
    </message>
    <message>
        <source>Linha %1: %2.</source>
        <translation>Línea %1: %2.</translation>
    </message>
</context>
<context>
    <name>Navir</name>
    <message>
        <source>Categoria inativa</source>
        <translation>Categoría inactiva</translation>
    </message>
    <message>
        <source>Nenhum registro atende ao filtro: %1</source>
        <translation>Ningún registro cumple el filtro: %1</translation>
    </message>
    <message>
        <source>Pesquisar ignorando maiúsculas e minúsculas</source>
        <translation>Buscar sin distinguir mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>o papel de acesso &quot;%1&quot; não pode ser ativado de novo.</source>
        <translation>el rol de acceso &quot;%1&quot; no puede activarse de nuevo.</translation>
    </message>
    <message>
        <source>a senha do papel de acesso %1 não está disponível nesta estação (NAVIR_ROLE_PASSWORD ou navir_modulo.ini).</source>
        <translation>la contraseña del rol de acceso %1 no está disponible en esta estación (NAVIR_ROLE_PASSWORD o navir_modulo.ini).</translation>
    </message>
    <message>
        <source>a empresa %1 não está mais cadastrada.</source>
        <translation>la empresa %1 ya no está registrada.</translation>
    </message>
    <message>
        <source>É necessário informar a Descrição da categoria!</source>
        <translation>Es necesario informar la Descripción de la categoría!</translation>
    </message>
    <message>
        <source>É necessário informar o Tipo Movimentação: a categoria é de &quot;Notas de Estoque e Aplicação Direta&quot;!</source>
        <translation>Es necesario informar el Tipo Movimiento: la categoría es de &quot;Notas de Stock y Aplicación Directa&quot;!</translation>
    </message>
    <message>
        <source>É necessário informar a Espécie Título: o Título Pagar é obrigatório nesta categoria!</source>
        <translation>Es necesario informar la Especie Título: el Título a Pagar es obligatorio en esta categoría!</translation>
    </message>
    <message>
        <source>Conta Contábil %1 não cadastrada!</source>
        <translation>Cuenta Contable %1 no registrada!</translation>
    </message>
    <message>
        <source>Modelo Documento %1 não cadastrado!</source>
        <translation>Modelo Documento %1 no registrado!</translation>
    </message>
    <message>
        <source>Relatório</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>Navir - Sistemas Corporativos</source>
        <translation>Navir - Sistemas Corporativos</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;.</source>
        <translation>No fue posible guardar el archivo &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Não foi possível imprimir na impressora &quot;%1&quot;.</source>
        <translation>No fue posible imprimir en la impresora &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Salvar em PDF</source>
        <translation>Guardar en PDF</translation>
    </message>
    <message>
        <source>Salvar o relatório em um arquivo PDF</source>
        <translation>Guardar el informe en un archivo PDF</translation>
    </message>
    <message>
        <source>relatorio</source>
        <translation>informe</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Unidade</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Arquivo </source>
        <translation>Archivo </translation>
    </message>
    <message>
        <source>Esta tela foi aberta somente para consulta: nenhuma alteração é gravada.</source>
        <translation>Esta pantalla se abrió solo para consulta: no se guarda ningún cambio.</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>Gravar e inserir um registro</source>
        <translation>Guardar e insertar un registro</translation>
    </message>
    <message>
        <source>Grava e insere um novo registro</source>
        <translation>Guarda e inserta un registro nuevo</translation>
    </message>
    <message>
        <source>&amp;Grava</source>
        <translation>&amp;Guarda</translation>
    </message>
    <message>
        <source>Gravar e fechar a tela</source>
        <translation>Guardar y cerrar la pantalla</translation>
    </message>
    <message>
        <source>Grava e fecha a tela</source>
        <translation>Guarda y cierra la pantalla</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Agrega</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>¿Desea borrar el registro?</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Datos modificados. ¿Desea guardar el registro?</translation>
    </message>
    <message>
        <source>Cria um novo registro</source>
        <translation>Crea un registro nuevo</translation>
    </message>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>Altera o registro corrente</source>
        <translation>Modifica el registro actual</translation>
    </message>
    <message>
        <source>Exclui o registro corrente</source>
        <translation>Borra el registro actual</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filtro</translation>
    </message>
    <message>
        <source>Filtra os dados</source>
        <translation>Filtra los datos</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprime relatório de conferência</source>
        <translation>Imprime el informe de verificación</translation>
    </message>
    <message>
        <source>Permissões</source>
        <translation>Permisos</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;Visualiza</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Listado </translation>
    </message>
    <message>
        <source>Filtro</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <source>Critério de Seleção</source>
        <translation>Criterio de Selección</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Clasificación</translation>
    </message>
    <message>
        <source>Campos disponíveis</source>
        <translation>Campos disponibles</translation>
    </message>
    <message>
        <source>Operadores</source>
        <translation>Operadores</translation>
    </message>
    <message>
        <source>Igual</source>
        <translation>Igual</translation>
    </message>
    <message>
        <source>Valor igual a</source>
        <translation>Valor igual a</translation>
    </message>
    <message>
        <source>Diferente</source>
        <translation>Diferente</translation>
    </message>
    <message>
        <source>Diferente de</source>
        <translation>Diferente de</translation>
    </message>
    <message>
        <source>Menor</source>
        <translation>Menor</translation>
    </message>
    <message>
        <source>Menor que</source>
        <translation>Menor que</translation>
    </message>
    <message>
        <source>Maior</source>
        <translation>Mayor</translation>
    </message>
    <message>
        <source>Maior que</source>
        <translation>Mayor que</translation>
    </message>
    <message>
        <source>Menor ou Igual</source>
        <translation>Menor o Igual</translation>
    </message>
    <message>
        <source>Menor ou igual a</source>
        <translation>Menor o igual a</translation>
    </message>
    <message>
        <source>Maior ou Igual</source>
        <translation>Mayor o Igual</translation>
    </message>
    <message>
        <source>Maior ou igual a</source>
        <translation>Mayor o igual a</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <source>Período</source>
        <translation>Período</translation>
    </message>
    <message>
        <source>E</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>OU</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Abre Parênteses</source>
        <translation>Abre paréntesis</translation>
    </message>
    <message>
        <source>Fecha Parênteses</source>
        <translation>Cierra paréntesis</translation>
    </message>
    <message>
        <source>Critério</source>
        <translation>Criterio</translation>
    </message>
    <message>
        <source>&amp;Limpar</source>
        <translation>&amp;Limpiar</translation>
    </message>
    <message>
        <source>&amp;Restaurar</source>
        <translation>&amp;Restaurar</translation>
    </message>
    <message>
        <source>&amp;Adiciona &gt;&gt;</source>
        <translation>&amp;Agrega &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; &amp;Remove</source>
        <translation>&lt;&lt; &amp;Quita</translation>
    </message>
    <message>
        <source>Decrescente</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>Classificar por</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Data Inválida!
<byte value="xd"/>Estilo válido : DD/MM/AAAA</source>
        <translation>¡Fecha inválida!
<byte value="xd"/>Formato válido: DD/MM/AAAA</translation>
    </message>
    <message>
        <source>Selecione um campo disponível!</source>
        <translation>¡Seleccione un campo disponible!</translation>
    </message>
    <message>
        <source>Nenhum campo foi selecionado !</source>
        <translation>¡No se seleccionó ningún campo!</translation>
    </message>
    <message>
        <source>Valor Inicial</source>
        <translation>Valor Inicial</translation>
    </message>
    <message>
        <source>Valor Final</source>
        <translation>Valor Final</translation>
    </message>
    <message>
        <source>Erro no filtro!<byte value="xd"/>Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.<byte value="xd"/></source>
        <translation>¡Error en el filtro!<byte value="xd"/>Verifique si el CRITERIO DE SELECCIÓN no tiene errores.<byte value="xd"/></translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
    <message>
        <source>Título do Relatório</source>
        <translation>Título del Informe</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Página:</source>
        <translation>Página:</translation>
    </message>
    <message>
        <source>NAVIR - Sistemas Corporativos</source>
        <translation>NAVIR - Sistemas Corporativos</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Modo de Búsqueda:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Considera el contenido del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Considera el inicio del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Considera el final del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Comienza</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar Todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar Todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir Selección</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Mensaje Mostrado ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Mensaje Técnico ******</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Total:,0</source>
        <translation>Total:,0</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de Inconsistencias de Contabilización</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Navir - Sistemas Corporativos - RB</source>
        <translation>Navir - Sistemas Corporativos - RB</translation>
    </message>
    <message>
        <source>Emissão: </source>
        <translation>Emisión: </translation>
    </message>
    <message>
        <source>Pag.: </source>
        <translation>Pág.: </translation>
    </message>
    <message>
        <source>.:: Informação ::.</source>
        <translation>.:: Información ::.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor numérico válido.</source>
        <translation>&apos;%1&apos; no es un valor numérico válido.</translation>
    </message>
    <message>
        <source>Adiciona DE PARA </source>
        <translation>Agrega DE PARA </translation>
    </message>
    <message>
        <source>DE</source>
        <translation>DE</translation>
    </message>
    <message>
        <source>PARA</source>
        <translation>PARA</translation>
    </message>
    <message>
        <source>Adicionar DE PARA </source>
        <translation>Agregar DE PARA </translation>
    </message>
    <message>
        <source>Natureza de operação não cadastrada.</source>
        <translation>Naturaleza de operación no registrada.</translation>
    </message>
    <message>
        <source>Código da situação tributárica ICMS não cadastrado.</source>
        <translation>Código de situación tributaria ICMS no registrado.</translation>
    </message>
    <message>
        <source>Código da situação tributária IPI não cadastrado.</source>
        <translation>Código de situación tributaria IPI no registrado.</translation>
    </message>
    <message>
        <source>Código da situação tributária PIS/Cofins não cadastrado.</source>
        <translation>Código de situación tributaria PIS/COFINS no registrado.</translation>
    </message>
    <message>
        <source>Código da situação tributária IBS/CBS não cadastrado.</source>
        <translation>Código de situación tributaria IBS/CBS no registrado.</translation>
    </message>
    <message>
        <source>Categoria Nota Entrada</source>
        <translation>Categoría Nota Entrada</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>NF Serviços</source>
        <translation>NF Servicios</translation>
    </message>
    <message>
        <source>Livro Fiscal</source>
        <translation>Libro Fiscal</translation>
    </message>
    <message>
        <source>Outras Trib.</source>
        <translation>Otros Trib.</translation>
    </message>
    <message>
        <source>Transporte</source>
        <translation>Transporte</translation>
    </message>
    <message>
        <source>NF Estoque</source>
        <translation>NF Stock</translation>
    </message>
    <message>
        <source>Ordem Compra</source>
        <translation>Orden Compra</translation>
    </message>
    <message>
        <source>Título</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>NF Devolução</source>
        <translation>NF Devolución</translation>
    </message>
    <message>
        <source>Imprime NF Dev.</source>
        <translation>Imprime NF Dev.</translation>
    </message>
    <message>
        <source>Empréstimo</source>
        <translation>Préstamo</translation>
    </message>
    <message>
        <source>ATENÇÃO! Para NFe de Estorno as opções &quot;Nota de Devolução&quot; e &quot;Solicitar Número de Boletim de Ocorrência&quot;, devem estar marcadas!</source>
        <translation>¡ATENCIÓN! Para una NF-e de Reversión deben estar marcadas las opciones &quot;Notas de Devolución&quot; y &quot;Solicitar Número de Denuncia Policial&quot;.</translation>
    </message>
    <message>
        <source>Atenção! Tipo de Movimentação Estorno (Saída) não informado.<byte value="xd"/>Esse tipo de movimentação será utilizado para gerar o estorno do estoque, caso alguma Nota de Entrada com essa categoria seja cancelada.<byte value="xd"/>Aba Geral</source>
        <translation>¡Atención! Tipo de Movimiento Reversión (Salida) no informado.<byte value="xd"/>Este tipo de movimiento se usa para generar la reversión del stock si se cancela alguna Nota de Entrada con esta categoría.<byte value="xd"/>Pestaña General</translation>
    </message>
    <message>
        <source>Atenção</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a Descrição do Meio de Pagamento na aba NF-e! Por favor, verifique!</source>
        <translation>¡Atención! Cuando el Medio de Pago SEFAZ es 99 - Otros, es necesario informar la Descripción del Medio de Pago en la pestaña NF-e. ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser diferente de &quot;OUTROS&quot;! Por favor, verifique!</source>
        <translation>¡Atención! La Descripción del Medio de Pago debe tener al menos 2 caracteres y ser diferente de &quot;OUTROS&quot;. ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Atenção! A Descrição do Meio de Pagamento deverá ser diferente de &quot;OUTROS&quot;! Por favor, verifique!</source>
        <translation>¡Atención! La Descripción del Medio de Pago debe ser diferente de &quot;OUTROS&quot;. ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!</source>
        <translation>El Objeto de Costo de la Categoría informado no existe. ¡Verifique si se completó correctamente!</translation>
    </message>
    <message>
        <source>Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! </source>
        <translation>¡Objeto de Costo del Flete no permitido para esta Cuenta Contable! ¡Verifique la Tabla de Prorrateo! </translation>
    </message>
    <message>
        <source>Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! </source>
        <translation>¡Cuenta Contable inválida o no visible en el Módulo Financiero! ¡Es necesario configurarla en el registro del Plan de Cuentas! </translation>
    </message>
    <message>
        <source>É necessário informar o Modelo do Documento na Guia EFD! </source>
        <translation>¡Es necesario informar el Modelo de Documento en la pestaña EFD! </translation>
    </message>
    <message>
        <source>É necessário informar o Regime Especial! </source>
        <translation>¡Es necesario informar el Régimen Especial! </translation>
    </message>
    <message>
        <source>É necessário informar o Motivo do Regime Especial! </source>
        <translation>¡Es necesario informar el Motivo del Régimen Especial! </translation>
    </message>
    <message>
        <source>Conta Contábil</source>
        <translation>Cuenta Contable</translation>
    </message>
    <message>
        <source>Empenho</source>
        <translation>Compromiso</translation>
    </message>
    <message>
        <source>O campo &quot;%1&quot; aceita no máximo %2 caracteres; o valor informado tem %3. Corrija-o antes de gravar.</source>
        <translation>El campo &quot;%1&quot; acepta como máximo %2 caracteres; el valor informado tiene %3. Corríjalo antes de guardar.</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <source>Código inválido: &quot;%1&quot; não é um número. Informe somente algarismos.</source>
        <translation>Código inválido: &quot;%1&quot; no es un número. Informe solo dígitos.</translation>
    </message>
    <message>
        <source>Tipo de Movimentação não cadastrada ou não é do tipo Entrada!</source>
        <translation>¡Tipo de Movimiento no registrado o no es de tipo Entrada!</translation>
    </message>
    <message>
        <source>Espécie Título Inválida ou não Cadastrada no Sistema!</source>
        <translation>¡Especie de Título inválida o no registrada en el sistema!</translation>
    </message>
    <message>
        <source>Empenho não encontrado!</source>
        <translation>¡Compromiso no encontrado!</translation>
    </message>
    <message>
        <source>Empenho não ativado!</source>
        <translation>¡Compromiso no activado!</translation>
    </message>
    <message>
        <source>Empenho deve ser do tipo Financeiro!</source>
        <translation>¡El Compromiso debe ser de tipo Financiero!</translation>
    </message>
    <message>
        <source>Empenho deve pertencer a um grupo &quot;Despesas&quot; ou &quot;Não Operacionais&quot;!</source>
        <translation>¡El Compromiso debe pertenecer a un grupo &quot;Gastos&quot; o &quot;No Operacionales&quot;!</translation>
    </message>
    <message>
        <source>&quot;Objeto de Custo&quot; não encontrado!</source>
        <translation>¡&quot;Objeto de Costo&quot; no encontrado!</translation>
    </message>
    <message>
        <source>&quot;Objeto de Custo&quot; não ativado!</source>
        <translation>¡&quot;Objeto de Costo&quot; no activado!</translation>
    </message>
    <message>
        <source>Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída</source>
        <translation>Tipo de Movimiento no registrado o la operación no está configurada como Salida</translation>
    </message>
    <message>
        <source>Layout não Encontrado!</source>
        <translation>¡Diseño no encontrado!</translation>
    </message>
    <message>
        <source>Modalidade de Transporte não encontrada!</source>
        <translation>¡Modalidad de Transporte no encontrada!</translation>
    </message>
    <message>
        <source>Esclui</source>
        <translation>Borra</translation>
    </message>
    <message>
        <source>Exclui</source>
        <translation>Borra</translation>
    </message>
    <message>
        <source>Código DE deve ser informado.</source>
        <translation>Debe informarse el código DE.</translation>
    </message>
    <message>
        <source>Código PARA deve ser informado.</source>
        <translation>Debe informarse el código PARA.</translation>
    </message>
    <message>
        <source>O código DE %1 já tem um código PARA nesta lista da categoria. Cada código DE pode ser traduzido uma única vez: altere a linha existente.</source>
        <translation>El código DE %1 ya tiene un código PARA en esta lista de la categoría. Cada código DE se traduce una sola vez: modifique la línea existente.</translation>
    </message>
    <message>
        <source>Adiciona</source>
        <translation>Agrega</translation>
    </message>
    <message>
        <source>Modifica</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Deseja excluir o registro?</source>
        <translation>¿Desea borrar el registro?</translation>
    </message>
    <message>
        <source>O campo Finalidade deve ser informado!</source>
        <translation>¡Debe informarse el campo Finalidad!</translation>
    </message>
    <message>
        <source>Finalidade</source>
        <translation>Finalidad</translation>
    </message>
    <message>
        <source>Finalidade não cadastrada.</source>
        <translation>Finalidad no registrada.</translation>
    </message>
    <message>
        <source>O campo Código Ajuste Doc. Fiscal deve ser informado!</source>
        <translation>¡Debe informarse el campo Código Ajuste Doc. Fiscal!</translation>
    </message>
    <message>
        <source>Código Ajuste Doc. Fiscal</source>
        <translation>Código Ajuste Doc. Fiscal</translation>
    </message>
    <message>
        <source>O campo Código Ajuste Apuração ICMS deve ser informado!</source>
        <translation>¡Debe informarse el campo Código Ajuste Liquidación ICMS!</translation>
    </message>
    <message>
        <source>Código Ajuste Apuração ICMS</source>
        <translation>Código Ajuste Liquidación ICMS</translation>
    </message>
    <message>
        <source>O campo Histórico ICMS deve ser informado!</source>
        <translation>¡Debe informarse el campo Histórico ICMS!</translation>
    </message>
    <message>
        <source>Histórico ICMS </source>
        <translation>Histórico ICMS </translation>
    </message>
    <message>
        <source> não é válido.</source>
        <translation> no es válido.</translation>
    </message>
    <message>
        <source>Histórico ICMS</source>
        <translation>Histórico ICMS</translation>
    </message>
    <message>
        <source>Para a finalidade &quot;Nota de Energia Elétrica&quot;, somente é permitido utilizar o Histórico ICMS do tipo &quot;Extra-Apuração.</source>
        <translation>Para la finalidad &quot;Nota de Energía Eléctrica&quot; solo se permite el Histórico ICMS de tipo &quot;Extra-Liquidación&quot;.</translation>
    </message>
    <message>
        <source>Atenção! já existe Ajustes cadastrado para a Finalidade, UF com Histórico ICMS para o mesmo &quot;Tipo&quot;, &quot;Extorno&quot; e &quot;Extra-Apuração&quot; informada.</source>
        <translation>¡Atención! Ya existen Ajustes registrados para la Finalidad y UF con Histórico ICMS del mismo &quot;Tipo&quot;, &quot;Reversión&quot; y &quot;Extra-Liquidación&quot; informados.</translation>
    </message>
    <message>
        <source>Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada.</source>
        <translation>¡Atención! Ya existen Ajustes registrados para la Finalidad y UF informadas.</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Ajustes</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Base de Crédito</source>
        <translation>Base de Crédito</translation>
    </message>
    <message>
        <source>Situação Tributária</source>
        <translation>Situación Tributaria</translation>
    </message>
    <message>
        <source>Natureza Frete</source>
        <translation>Naturaleza Flete</translation>
    </message>
    <message>
        <source>Código Histórico ICMS </source>
        <translation>Código Histórico ICMS </translation>
    </message>
    <message>
        <source>Detalhes Categoria Nota Entrada</source>
        <translation>Detalles Categoría Nota Entrada</translation>
    </message>
    <message>
        <source>Pesquisar (F3)</source>
        <translation>Buscar (F3)</translation>
    </message>
    <message>
        <source>Ativa</source>
        <translation>Activa</translation>
    </message>
    <message>
        <source>Tipo Movimentação</source>
        <translation>Tipo Movimiento</translation>
    </message>
    <message>
        <source>Objeto de Custo</source>
        <translation>Objeto de Costo</translation>
    </message>
    <message>
        <source>Espécie Título</source>
        <translation>Especie Título</translation>
    </message>
    <message>
        <source>Geral</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Comportamento</source>
        <translation>Comportamiento</translation>
    </message>
    <message>
        <source>Notas de Serviços</source>
        <translation>Notas de Servicios</translation>
    </message>
    <message>
        <source>Conhecimento de Transporte</source>
        <translation>Conocimiento de Transporte</translation>
    </message>
    <message>
        <source>Notas de Estoque e Aplicação Direta</source>
        <translation>Notas de Stock y Aplicación Directa</translation>
    </message>
    <message>
        <source>Notas de Devolução</source>
        <translation>Notas de Devolución</translation>
    </message>
    <message>
        <source>Imprime Notas</source>
        <translation>Imprime Notas</translation>
    </message>
    <message>
        <source>Controle Patrimonial</source>
        <translation>Control Patrimonial</translation>
    </message>
    <message>
        <source>Notas de Complemento</source>
        <translation>Notas de Complemento</translation>
    </message>
    <message>
        <source>Nota de Crédito de CIAP</source>
        <translation>Nota de Crédito de CIAP</translation>
    </message>
    <message>
        <source>Nota Compra de Gado</source>
        <translation>Nota Compra de Ganado</translation>
    </message>
    <message>
        <source>Obter Contas no Documento Referenciado</source>
        <translation>Obtener Cuentas del Documento Referenciado</translation>
    </message>
    <message>
        <source>Retorno Industrialização(Beneficiamento Externo) / Retorno de Armazenagem</source>
        <translation>Retorno Industrialización (Beneficio Externo) / Retorno de Almacenaje</translation>
    </message>
    <message>
        <source>Realizar apontamento de Retorno por Nota de Remessa</source>
        <translation>Registrar Retorno por Nota de Remesa</translation>
    </message>
    <message>
        <source>Obrigatório informar Ordem de Compra</source>
        <translation>Obligatorio informar Orden de Compra</translation>
    </message>
    <message>
        <source>Obrigatório infromar Contrato de Despesas</source>
        <translation>Obligatorio informar Contrato de Gastos</translation>
    </message>
    <message>
        <source>NF-e de Produtor Rural</source>
        <translation>NF-e de Productor Rural</translation>
    </message>
    <message>
        <source>Nota de Transferência de ICMS</source>
        <translation>Nota de Transferencia de ICMS</translation>
    </message>
    <message>
        <source>NF-e de Estorno</source>
        <translation>NF-e de Reversión</translation>
    </message>
    <message>
        <source>Nota de Energia Elétrica</source>
        <translation>Nota de Energía Eléctrica</translation>
    </message>
    <message>
        <source>Contabilizar somente na Liquidação do Título a Pagar</source>
        <translation>Contabilizar solo en la Liquidación del Título a Pagar</translation>
    </message>
    <message>
        <source>Tipo Devolução</source>
        <translation>Tipo Devolución</translation>
    </message>
    <message>
        <source>Venda</source>
        <translation>Venta</translation>
    </message>
    <message>
        <source>Transferência</source>
        <translation>Transferencia</translation>
    </message>
    <message>
        <source>Aquisição</source>
        <translation>Adquisición</translation>
    </message>
    <message>
        <source>Retorno Conserto</source>
        <translation>Retorno Reparación</translation>
    </message>
    <message>
        <source>Título Pagar</source>
        <translation>Título a Pagar</translation>
    </message>
    <message>
        <source>Obrigatório</source>
        <translation>Obligatorio</translation>
    </message>
    <message>
        <source>Não permitido lançamento</source>
        <translation>Registro no permitido</translation>
    </message>
    <message>
        <source>Indiferente</source>
        <translation>Indiferente</translation>
    </message>
    <message>
        <source>Finalidade Emissão</source>
        <translation>Finalidad Emisión</translation>
    </message>
    <message>
        <source>Complemento</source>
        <translation>Complemento</translation>
    </message>
    <message>
        <source>Ajuste</source>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>Objeto Custo</source>
        <translation>Objeto Costo</translation>
    </message>
    <message>
        <source>Tipo de Movimentação  Estorno (Saída)</source>
        <translation>Tipo de Movimiento Reversión (Salida)</translation>
    </message>
    <message>
        <source>Faturamento</source>
        <translation>Facturación</translation>
    </message>
    <message>
        <source>Layout Impressão</source>
        <translation>Diseño Impresión</translation>
    </message>
    <message>
        <source>Recuperação de Impostos</source>
        <translation>Recuperación de Impuestos</translation>
    </message>
    <message>
        <source>Diferencial de Alíquota</source>
        <translation>Diferencial de Alícuota</translation>
    </message>
    <message>
        <source>Opções</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Parâmetros Fiscais</source>
        <translation>Parámetros Fiscales</translation>
    </message>
    <message>
        <source>Frete</source>
        <translation>Flete</translation>
    </message>
    <message>
        <source>Outras</source>
        <translation>Otras</translation>
    </message>
    <message>
        <source>Fiscal</source>
        <translation>Fiscal</translation>
    </message>
    <message>
        <source>Complemento do Documento de Transporte PIS / COFINS</source>
        <translation>Complemento del Documento de Transporte PIS / COFINS</translation>
    </message>
    <message>
        <source>Incluir Escrituração ICMS e IPI</source>
        <translation>Incluir Escrituración ICMS e IPI</translation>
    </message>
    <message>
        <source>Isenção Valor Contábil</source>
        <translation>Exención Valor Contable</translation>
    </message>
    <message>
        <source>Incluir Escrituração PIS/COFINS</source>
        <translation>Incluir Escrituración PIS/COFINS</translation>
    </message>
    <message>
        <source>Exibir &quot;Outras Tributações&quot;</source>
        <translation>Mostrar &quot;Otras Tributaciones&quot;</translation>
    </message>
    <message>
        <source>Calcula IRRF</source>
        <translation>Calcula IRRF</translation>
    </message>
    <message>
        <source>Calcula CSLL</source>
        <translation>Calcula CSLL</translation>
    </message>
    <message>
        <source>Ressarcimento ICMS-ST</source>
        <translation>Resarcimiento ICMS-ST</translation>
    </message>
    <message>
        <source>Meio Pagamento SEFAZ</source>
        <translation>Medio de Pago SEFAZ</translation>
    </message>
    <message>
        <source>Descrição Meio Pagamento</source>
        <translation>Descripción Medio de Pago</translation>
    </message>
    <message>
        <source>Previdência</source>
        <translation>Previsión Social</translation>
    </message>
    <message>
        <source>Permitir aquisição de Serviço de Transporte Interestadual (CT-e)</source>
        <translation>Permitir adquisición de Servicio de Transporte Interestatal (CT-e)</translation>
    </message>
    <message>
        <source>Incluir</source>
        <translation>Incluir</translation>
    </message>
    <message>
        <source>Incluir Estado Permitido Aquisição de serviço de transporte Interestadual</source>
        <translation>Incluir Estado permitido para adquisición de servicio de transporte interestatal</translation>
    </message>
    <message>
        <source>Excluir</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Exclui Estado Permitido Aquisição de serviço de transporte Interestadual</source>
        <translation>Excluye el Estado permitido para adquisición de servicio de transporte interestatal</translation>
    </message>
    <message>
        <source>Modelo Documento</source>
        <translation>Modelo Documento</translation>
    </message>
    <message>
        <source>Código Ajuste DIFAL</source>
        <translation>Código Ajuste DIFAL</translation>
    </message>
    <message>
        <source>Observação Livro Fiscal</source>
        <translation>Observación Libro Fiscal</translation>
    </message>
    <message>
        <source>Tabela de Ajustes por UF</source>
        <translation>Tabla de Ajustes por UF</translation>
    </message>
    <message>
        <source>Incluir Tabela de Ajuste por UF</source>
        <translation>Incluir Ajuste por UF</translation>
    </message>
    <message>
        <source>Exclui Tabela de Ajuste por UF</source>
        <translation>Excluye el Ajuste por UF</translation>
    </message>
    <message>
        <source>Modalidade Transporte Padrão</source>
        <translation>Modalidad Transporte Estándar</translation>
    </message>
    <message>
        <source>Modalidade Frete Padrão</source>
        <translation>Modalidad Flete Estándar</translation>
    </message>
    <message>
        <source>Incluir Descrição do Serviço nas Observações dos Títulos a Pagar </source>
        <translation>Incluir Descripción del Servicio en las Observaciones de los Títulos a Pagar </translation>
    </message>
    <message>
        <source>Não Atualiza Estoque</source>
        <translation>No Actualiza Stock</translation>
    </message>
    <message>
        <source>Utiliza quantidade de caixas / peças</source>
        <translation>Utiliza cantidad de cajas / piezas</translation>
    </message>
    <message>
        <source>Exibir Objeto de Custo/Empenho no Item da Nota</source>
        <translation>Mostrar Objeto de Costo/Compromiso en el Ítem de la Nota</translation>
    </message>
    <message>
        <source>Informar Equipamento</source>
        <translation>Informar Equipo</translation>
    </message>
    <message>
        <source>Validar Emissão Ordem Compra</source>
        <translation>Validar Emisión Orden de Compra</translation>
    </message>
    <message>
        <source>Lança Invoice</source>
        <translation>Registra Invoice</translation>
    </message>
    <message>
        <source>Utiliza Despesa Viagem</source>
        <translation>Utiliza Gasto de Viaje</translation>
    </message>
    <message>
        <source>Entrega Futura</source>
        <translation>Entrega Futura</translation>
    </message>
    <message>
        <source>Solicitar Número de Boletim de Ocorrência</source>
        <translation>Solicitar Número de Denuncia Policial</translation>
    </message>
    <message>
        <source>Informar Quantidade Auxiliar Movimentação do Estoque</source>
        <translation>Informar Cantidad Auxiliar Movimiento de Stock</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Comissão de Vendas</source>
        <translation>Validar con Cierre de Comisión de Ventas</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Comissão de Compra</source>
        <translation>Validar con Cierre de Comisión de Compra</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Frete de Compra</source>
        <translation>Validar con Cierre de Flete de Compra</translation>
    </message>
    <message>
        <source>NF-e transmitida fora do sistema</source>
        <translation>NF-e transmitida fuera del sistema</translation>
    </message>
    <message>
        <source>Exige Ordem Compra Animais</source>
        <translation>Exige Orden de Compra Animales</translation>
    </message>
    <message>
        <source>Exige Documentos Referenciados</source>
        <translation>Exige Documentos Referenciados</translation>
    </message>
    <message>
        <source>Permitir Relacionar Romaneio em mais que uma Nota</source>
        <translation>Permitir Relacionar Romaneo en más de una Nota</translation>
    </message>
    <message>
        <source>Validar Lançamento Canhotos para Vistar/Aprovar Títulos</source>
        <translation>Validar Registro de Talones para Visar/Aprobar Títulos</translation>
    </message>
    <message>
        <source>Alterar Documentos Referenciados</source>
        <translation>Modificar Documentos Referenciados</translation>
    </message>
    <message>
        <source>Possui Recepção Física de Produtos</source>
        <translation>Posee Recepción Física de Productos</translation>
    </message>
    <message>
        <source>Possui Recepção Física de Materiais </source>
        <translation>Posee Recepción Física de Materiales </translation>
    </message>
    <message>
        <source>Exige Ordem Abastecimento</source>
        <translation>Exige Orden de Abastecimiento</translation>
    </message>
    <message>
        <source>Exige Ordem Serviço</source>
        <translation>Exige Orden de Servicio</translation>
    </message>
    <message>
        <source>Manutenção Industrial</source>
        <translation>Mantenimiento Industrial</translation>
    </message>
    <message>
        <source>Frotas</source>
        <translation>Flotas</translation>
    </message>
    <message>
        <source>Importação</source>
        <translation>Importación</translation>
    </message>
    <message>
        <source>Utiliza Potaria CAT Nº 108/2013</source>
        <translation>Utiliza Ordenanza CAT Nº 108/2013</translation>
    </message>
    <message>
        <source>Regime Especial Portaria CAT 108/2013</source>
        <translation>Régimen Especial Ordenanza CAT 108/2013</translation>
    </message>
    <message>
        <source>Regime Especial</source>
        <translation>Régimen Especial</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>Sintegra</source>
        <translation>Sintegra</translation>
    </message>
    <message>
        <source>Registro 50 - Nota Fiscal Entrada</source>
        <translation>Registro 50 - Nota Fiscal de Entrada</translation>
    </message>
    <message>
        <source>Registro 51 - Contribuinte IPI</source>
        <translation>Registro 51 - Contribuyente IPI</translation>
    </message>
    <message>
        <source>Registro 53 - Subistituição Tributária</source>
        <translation>Registro 53 - Sustitución Tributaria</translation>
    </message>
    <message>
        <source>Registro 54 - Mercadoria</source>
        <translation>Registro 54 - Mercadería</translation>
    </message>
    <message>
        <source>Registro 55 - GNRE</source>
        <translation>Registro 55 - GNRE</translation>
    </message>
    <message>
        <source>Registro 60 M - Dados do ECF</source>
        <translation>Registro 60 M - Datos del ECF</translation>
    </message>
    <message>
        <source>Registro 60 A - Analítico do ECF</source>
        <translation>Registro 60 A - Analítico del ECF</translation>
    </message>
    <message>
        <source>Registro 60 I - Mercadorias do ECF</source>
        <translation>Registro 60 I - Mercaderías del ECF</translation>
    </message>
    <message>
        <source>Registro 61 - Bilhetes e Passagens</source>
        <translation>Registro 61 - Boletos y Pasajes</translation>
    </message>
    <message>
        <source>Registro 70 - Conhecimento Transporte</source>
        <translation>Registro 70 - Conocimiento de Transporte</translation>
    </message>
    <message>
        <source>Registro 71 - Carga Transportada</source>
        <translation>Registro 71 - Carga Transportada</translation>
    </message>
    <message>
        <source>Registro 74 - Inventário</source>
        <translation>Registro 74 - Inventario</translation>
    </message>
    <message>
        <source>Registro 75 - Descrição da Mercadoria</source>
        <translation>Registro 75 - Descripción de la Mercadería</translation>
    </message>
    <message>
        <source>Registro 76 - Comunicação / Telecomunicação</source>
        <translation>Registro 76 - Comunicación / Telecomunicación</translation>
    </message>
    <message>
        <source>Registro 77 - Comunicação / Telecomunicação</source>
        <translation>Registro 77 - Comunicación / Telecomunicación</translation>
    </message>
    <message>
        <source>Registro 88 - Entrada / Saída</source>
        <translation>Registro 88 - Entrada / Salida</translation>
    </message>
    <message>
        <source>Registro 88 ST - Entrada Gado</source>
        <translation>Registro 88 ST - Entrada de Ganado</translation>
    </message>
    <message>
        <source>Registro 88 GRF</source>
        <translation>Registro 88 GRF</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Ítem</translation>
    </message>
    <message>
        <source>Ativo Permanente</source>
        <translation>Activo Fijo</translation>
    </message>
    <message>
        <source>Lenha / Serviços</source>
        <translation>Leña / Servicios</translation>
    </message>
    <message>
        <source>Energia / Telecomunicação</source>
        <translation>Energía / Telecomunicación</translation>
    </message>
    <message>
        <source>Comunicação</source>
        <translation>Comunicación</translation>
    </message>
    <message>
        <source>Telecomunicação</source>
        <translation>Telecomunicación</translation>
    </message>
    <message>
        <source>Importação XML</source>
        <translation>Importación XML</translation>
    </message>
    <message>
        <source>Testar XML de NF-e...</source>
        <translation>Probar XML de NF-e...</translation>
    </message>
    <message>
        <source>Mostra o que as listas DE PARA da categoria fazem com os códigos de uma NF-e do fornecedor</source>
        <translation>Muestra lo que las listas DE PARA de la categoría hacen con los códigos de una NF-e del proveedor</translation>
    </message>
    <message>
        <source>Usuários</source>
        <translation>Usuarios</translation>
    </message>
    <message>
        <source>Utiliza Permissão Usuário</source>
        <translation>Utiliza Permiso de Usuario</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Esta categoria foi excluída por outro usuário depois que a lista foi lida. A lista foi atualizada.</source>
        <translation>Otro usuario borró esta categoría después de leer la lista. La lista fue actualizada.</translation>
    </message>
    <message>
        <source>Esta categoria foi alterada ou excluída por outro usuário depois de aberta. Os dados digitados continuam na tela; feche-a sem gravar e abra a categoria novamente para ver os dados atuais.</source>
        <translation>Otro usuario modificó o borró esta categoría después de abrirla. Los datos digitados siguen en la pantalla; ciérrela sin guardar y abra la categoría de nuevo para ver los datos actuales.</translation>
    </message>
    <message>
        <source>com erro</source>
        <translation>con error</translation>
    </message>
    <message>
        <source>traduzido</source>
        <translation>traducido</translation>
    </message>
    <message>
        <source>falta tradução</source>
        <translation>falta traducción</translation>
    </message>
    <message>
        <source>confere</source>
        <translation>coincide</translation>
    </message>
    <message>
        <source>diverge</source>
        <translation>difiere</translation>
    </message>
    <message>
        <source>não se aplica</source>
        <translation>no se aplica</translation>
    </message>
    <message>
        <source>Itens totalmente traduzidos: %1 de %2</source>
        <translation>Ítems totalmente traducidos: %1 de %2</translation>
    </message>
    <message>
        <source>* sem tradução nesta categoria: o código fica como veio</source>
        <translation>* sin traducción en esta categoría: el código queda como vino</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Prévia da Importação XML</source>
        <translation>Vista Previa de la Importación XML</translation>
    </message>
    <message>
        <source>Imprimir a prévia</source>
        <translation>Imprimir la vista previa</translation>
    </message>
    <message>
        <source>&amp;Traduz</source>
        <translation>&amp;Traduce</translation>
    </message>
    <message>
        <source>Adicionar a tradução do código escolhido</source>
        <translation>Agregar la traducción del código elegido</translation>
    </message>
    <message>
        <source>NF-e</source>
        <translation>NF-e</translation>
    </message>
    <message>
        <source>Arquivo:</source>
        <translation>Archivo:</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Categoría:</translation>
    </message>
    <message>
        <source>Chave:</source>
        <translation>Clave:</translation>
    </message>
    <message>
        <source>Número / série:</source>
        <translation>Número / serie:</translation>
    </message>
    <message>
        <source>Emitente:</source>
        <translation>Emisor:</translation>
    </message>
    <message>
        <source>Natureza da operação:</source>
        <translation>Naturaleza de la operación:</translation>
    </message>
    <message>
        <source>Verificação</source>
        <translation>Verificación</translation>
    </message>
    <message>
        <source>Situação / motivo</source>
        <translation>Situación / motivo</translation>
    </message>
    <message>
        <source>&amp;Adicionar tradução deste código</source>
        <translation>&amp;Agregar traducción de este código</translation>
    </message>
    <message>
        <source>XML da NF-e do fornecedor</source>
        <translation>XML de la NF-e del proveedor</translation>
    </message>
    <message>
        <source>NF-e (*.xml);;Todos os arquivos (*)</source>
        <translation>NF-e (*.xml);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Arquivo recusado: </source>
        <translation>Archivo rechazado: </translation>
    </message>
    <message>
        <source>Escolha um item para ver como cada código é traduzido.</source>
        <translation>Elija un ítem para ver cómo se traduce cada código.</translation>
    </message>
    <message>
        <source>Item %1: %2 - %3 (NCM %4)</source>
        <translation>Ítem %1: %2 - %3 (NCM %4)</translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Prévia da NF-e </source>
        <translation>Vista previa de la NF-e </translation>
    </message>
    <message>
        <source>Categoria: </source>
        <translation>Categoría: </translation>
    </message>
    <message>
        <source>Chave: </source>
        <translation>Clave: </translation>
    </message>
    <message>
        <source>   Emissão: </source>
        <translation>   Emisión: </translation>
    </message>
    <message>
        <source>Emitente: </source>
        <translation>Emisor: </translation>
    </message>
    <message>
        <source>Natureza da operação: </source>
        <translation>Naturaleza de la operación: </translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
    <message>
        <source>Fundamentação Legal</source>
        <translation>Fundamento Legal</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Código SubItem</source>
        <translation>Código Subítem</translation>
    </message>
    <message>
        <source>Código Histórico</source>
        <translation>Código Histórico</translation>
    </message>
    <message>
        <source>Conta</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>O XML tem elementos aninhados em mais de %1 níveis; o arquivo foi recusado.</source>
        <translation>El XML tiene elementos anidados en más de %1 niveles; el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O XML traz uma declaração DTD (&lt;!DOCTYPE&gt;); uma NF-e não tem DTD e o arquivo foi recusado.</source>
        <translation>El XML trae una declaración DTD (&lt;!DOCTYPE&gt;); una NF-e no tiene DTD y el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O XML usa a entidade &quot;&amp;%1;&quot;, que não faz parte de uma NF-e; o arquivo foi recusado.</source>
        <translation>El XML usa la entidad &quot;&amp;%1;&quot;, que no forma parte de una NF-e; el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O arquivo não é um XML válido (linha %1, coluna %2: %3).</source>
        <translation>El archivo no es un XML válido (línea %1, columna %2: %3).</translation>
    </message>
    <message>
        <source>O elemento &lt;%1&gt; (namespace &quot;%2&quot;) dentro de infNFe não pertence à NF-e; o arquivo foi recusado.</source>
        <translation>El elemento &lt;%1&gt; (namespace &quot;%2&quot;) dentro de infNFe no pertenece a la NF-e; el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O valor de &lt;%1&gt; traz o elemento &lt;%2&gt; dentro dele; um valor simples da NF-e só tem texto e o arquivo foi recusado.</source>
        <translation>El valor de &lt;%1&gt; trae el elemento &lt;%2&gt; dentro; un valor simple de la NF-e solo tiene texto y el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O arquivo XML está incompleto ou danificado: termina antes do fim do documento (linha %1, coluna %2).</source>
        <translation>El archivo XML está incompleto o dañado: termina antes del fin del documento (línea %1, columna %2).</translation>
    </message>
    <message>
        <source>Número de item (nItem) inválido: &quot;%1&quot;.</source>
        <translation>Número de ítem (nItem) inválido: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Item %1 repetido na NF-e.</source>
        <translation>Ítem %1 repetido en la NF-e.</translation>
    </message>
    <message>
        <source>Item %1 sem CFOP.</source>
        <translation>Ítem %1 sin CFOP.</translation>
    </message>
    <message>
        <source>Item %1: CFOP &quot;%2&quot; inválido.</source>
        <translation>Ítem %1: CFOP &quot;%2&quot; inválido.</translation>
    </message>
    <message>
        <source>Item %1 sem grupo de ICMS.</source>
        <translation>Ítem %1 sin grupo de ICMS.</translation>
    </message>
    <message>
        <source>Item %1: grupo %2 sem CST nem CSOSN.</source>
        <translation>Ítem %1: grupo %2 sin CST ni CSOSN.</translation>
    </message>
    <message>
        <source>A NF-e não informa a versão do leiaute (infNFe/@versao); aceitas: 3.10 e 4.00.</source>
        <translation>La NF-e no informa la versión del diseño (infNFe/@versao); aceptadas: 3.10 y 4.00.</translation>
    </message>
    <message>
        <source>Versão de leiaute da NF-e não suportada: &quot;%1&quot; (aceitas: 3.10 e 4.00).</source>
        <translation>Versión de diseño de la NF-e no soportada: &quot;%1&quot; (aceptadas: 3.10 y 4.00).</translation>
    </message>
    <message>
        <source>A NF-e tem mais de %1 itens, o máximo do leiaute.</source>
        <translation>La NF-e tiene más de %1 ítems, el máximo del diseño.</translation>
    </message>
    <message>
        <source>O elemento &lt;%1&gt; não está no namespace da NF-e (%2); encontrado: &quot;%3&quot;.</source>
        <translation>El elemento &lt;%1&gt; no está en el namespace de la NF-e (%2); encontrado: &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>A NF-e traz mais de um elemento infNFe; só um é permitido e o arquivo foi recusado.</source>
        <translation>La NF-e trae más de un elemento infNFe; solo se permite uno y el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e: falta o elemento infNFe.</source>
        <translation>El archivo no es una NF-e: falta el elemento infNFe.</translation>
    </message>
    <message>
        <source>O arquivo tem %1, acima do limite de %2 para uma NF-e.</source>
        <translation>El archivo tiene %1, por encima del límite de %2 para una NF-e.</translation>
    </message>
    <message>
        <source>O arquivo está vazio; não é uma NF-e.</source>
        <translation>El archivo está vacío; no es una NF-e.</translation>
    </message>
    <message>
        <source>O arquivo não é um XML válido.</source>
        <translation>El archivo no es un XML válido.</translation>
    </message>
    <message>
        <source>O nfeProc traz mais de um elemento NFe; só um é permitido e o arquivo foi recusado.</source>
        <translation>El nfeProc trae más de un elemento NFe; solo se permite uno y el archivo fue rechazado.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e: o nfeProc não traz o elemento NFe.</source>
        <translation>El archivo no es una NF-e: el nfeProc no trae el elemento NFe.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e (elemento raiz &lt;%1&gt;).</source>
        <translation>El archivo no es una NF-e (elemento raíz &lt;%1&gt;).</translation>
    </message>
    <message>
        <source>A NF-e não tem itens (det).</source>
        <translation>La NF-e no tiene ítems (det).</translation>
    </message>
    <message>
        <source>Não foi possível abrir o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible abrir el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio</source>
        <translation>sin traducción en esta categoría; el código queda como vino</translation>
    </message>
    <message>
        <source> (a lista tem outras linhas para o mesmo código, que não valem: %1)</source>
        <translation> (la lista tiene otras líneas para el mismo código, que no valen: %1)</translation>
    </message>
    <message>
        <source>código &quot;%1&quot; não é numérico; não pode ser traduzido</source>
        <translation>el código &quot;%1&quot; no es numérico; no puede traducirse</translation>
    </message>
    <message>
        <source>Modalidade do frete</source>
        <translation>Modalidad del flete</translation>
    </message>
    <message>
        <source>A NF-e não informa a modalidade do frete.</source>
        <translation>La NF-e no informa la modalidad del flete.</translation>
    </message>
    <message>
        <source>A categoria não tem modalidade de frete padrão.</source>
        <translation>La categoría no tiene modalidad de flete estándar.</translation>
    </message>
    <message>
        <source>Meio de pagamento</source>
        <translation>Medio de pago</translation>
    </message>
    <message>
        <source>A NF-e não informa o meio de pagamento.</source>
        <translation>La NF-e no informa el medio de pago.</translation>
    </message>
    <message>
        <source>A categoria não tem meio de pagamento SEFAZ.</source>
        <translation>La categoría no tiene medio de pago SEFAZ.</translation>
    </message>
    <message>
        <source>O meio de pagamento da NF-e (%1) é o da categoria (%2).</source>
        <translation>El medio de pago de la NF-e (%1) es el de la categoría (%2).</translation>
    </message>
    <message>
        <source>A NF-e traz meio de pagamento %1, diferente do da categoria (%2).</source>
        <translation>La NF-e trae el medio de pago %1, diferente del de la categoría (%2).</translation>
    </message>
    <message>
        <source>CFOP de saída</source>
        <translation>CFOP de salida</translation>
    </message>
    <message>
        <source>Nenhum item fica com CFOP de saída.</source>
        <translation>Ningún ítem queda con CFOP de salida.</translation>
    </message>
    <message>
        <source>%1 item(ns) com CFOP de saída sem tradução (itens %2): a entrada seria lançada com erro.</source>
        <translation>%1 ítem(s) con CFOP de salida sin traducción (ítems %2): la entrada se registraría con error.</translation>
    </message>
    <message>
        <source>Categoria %1 não encontrada.</source>
        <translation>Categoría %1 no encontrada.</translation>
    </message>
    <message>
        <source>o item não traz CFOP</source>
        <translation>el ítem no trae CFOP</translation>
    </message>
    <message>
        <source>; CFOP de saída numa entrada é erro de lançamento</source>
        <translation>; un CFOP de salida en una entrada es un error de registro</translation>
    </message>
    <message>
        <source>o item não traz CST nem CSOSN de ICMS</source>
        <translation>el ítem no trae CST ni CSOSN de ICMS</translation>
    </message>
    <message>
        <source>o item não traz IPI</source>
        <translation>el ítem no trae IPI</translation>
    </message>
    <message>
        <source>o item não traz PIS</source>
        <translation>el ítem no trae PIS</translation>
    </message>
    <message>
        <source>o item não traz COFINS</source>
        <translation>el ítem no trae COFINS</translation>
    </message>
    <message>
        <source>CST/classificação IBS/CBS</source>
        <translation>CST/clasificación IBS/CBS</translation>
    </message>
    <message>
        <source>Crédito IBS/CBS</source>
        <translation>Crédito IBS/CBS</translation>
    </message>
    <message>
        <source>lista %1: %2 → %3</source>
        <translation>lista %1: %2 → %3</translation>
    </message>
    <message>
        <source>por conta do remetente, CIF</source>
        <translation>por cuenta del remitente, CIF</translation>
    </message>
    <message>
        <source>por conta do destinatário, FOB</source>
        <translation>por cuenta del destinatario, FOB</translation>
    </message>
    <message>
        <source>por conta de terceiros</source>
        <translation>por cuenta de terceros</translation>
    </message>
    <message>
        <source>transporte próprio do remetente</source>
        <translation>transporte propio del remitente</translation>
    </message>
    <message>
        <source>transporte próprio do destinatário</source>
        <translation>transporte propio del destinatario</translation>
    </message>
    <message>
        <source>sem transporte</source>
        <translation>sin transporte</translation>
    </message>
    <message>
        <source>A NF-e traz o frete na modalidade %1, a da categoria (&quot;%2&quot;).</source>
        <translation>La NF-e trae el flete en la modalidad %1, la de la categoría (&quot;%2&quot;).</translation>
    </message>
    <message>
        <source>A NF-e traz o frete na modalidade %1, que a categoria chama de &quot;%2&quot;; a categoria espera &quot;%3&quot;, modalidade %4.</source>
        <translation>La NF-e trae el flete en la modalidad %1, que la categoría llama &quot;%2&quot;; la categoría espera &quot;%3&quot;, modalidad %4.</translation>
    </message>
    <message>
        <source>Você não tem permissão para incluir categorias; por isso não pode copiá-las.</source>
        <translation>No tiene permiso para incluir categorías; por eso no puede copiarlas.</translation>
    </message>
    <message>
        <source>Você não tem permissão para incluir categorias; por isso não pode importá-las.</source>
        <translation>No tiene permiso para incluir categorías; por eso no puede importarlas.</translation>
    </message>
    <message>
        <source> (CÓPIA)</source>
        <translation> (COPIA)</translation>
    </message>
    <message>
        <source>Exportar categoria</source>
        <translation>Exportar categoría</translation>
    </message>
    <message>
        <source>Categorias (*.json);;Todos os arquivos (*)</source>
        <translation>Categorías (*.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>A categoria não foi exportada:</source>
        <translation>La categoría no fue exportada:</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>No fue posible grabar el archivo %1: %2</translation>
    </message>
    <message>
        <source>Categoria exportada para %1.</source>
        <translation>Categoría exportada a %1.</translation>
    </message>
    <message>
        <source>Importar categorias</source>
        <translation>Importar categorías</translation>
    </message>
    <message>
        <source>Arquivo recusado, nada foi gravado:</source>
        <translation>Archivo rechazado, no se grabó nada:</translation>
    </message>
    <message>
        <source>Substituir essas categorias pelas do arquivo? As listas delas serão trocadas pelas do arquivo.</source>
        <translation>¿Sustituir esas categorías por las del archivo? Sus listas serán reemplazadas por las del archivo.</translation>
    </message>
    <message>
        <source>%1 - %2 (substituída)</source>
        <translation>%1 - %2 (sustituida)</translation>
    </message>
    <message>
        <source>%1 - %2 (nova)</source>
        <translation>%1 - %2 (nueva)</translation>
    </message>
    <message>
        <source>Categorias importadas:</source>
        <translation>Categorías importadas:</translation>
    </message>
    <message>
        <source>Cópia da categoria %1 - %2. As listas DE-PARA, os ajustes da EFD, os estados, o complemento do transporte e os usuários dela serão copiados quando esta categoria for gravada.</source>
        <translation>Copia de la categoría %1 - %2. Sus listas DE-PARA, los ajustes de la EFD, los estados, el complemento del transporte y los usuarios se copiarán cuando esta categoría sea grabada.</translation>
    </message>
    <message>
        <source>tipo de movimentação</source>
        <translation>tipo de movimiento</translation>
    </message>
    <message>
        <source>conta contábil</source>
        <translation>cuenta contable</translation>
    </message>
    <message>
        <source>objeto de custo</source>
        <translation>objeto de costo</translation>
    </message>
    <message>
        <source>espécie de título</source>
        <translation>especie de título</translation>
    </message>
    <message>
        <source>tipo de movimentação de cancelamento</source>
        <translation>tipo de movimiento de cancelación</translation>
    </message>
    <message>
        <source>empenho do frete</source>
        <translation>compromiso del flete</translation>
    </message>
    <message>
        <source>objeto de custo do frete</source>
        <translation>objeto de costo del flete</translation>
    </message>
    <message>
        <source>layout de nota fiscal</source>
        <translation>diseño de factura</translation>
    </message>
    <message>
        <source>meio de pagamento da NF-e</source>
        <translation>medio de pago de la NF-e</translation>
    </message>
    <message>
        <source>indicador de aquisição (previdência)</source>
        <translation>indicador de adquisición (previsión social)</translation>
    </message>
    <message>
        <source>modelo de documento da EFD</source>
        <translation>modelo de documento de la EFD</translation>
    </message>
    <message>
        <source>modalidade de transporte</source>
        <translation>modalidad de transporte</translation>
    </message>
    <message>
        <source>modalidade do frete</source>
        <translation>modalidad del flete</translation>
    </message>
    <message>
        <source>motivo de desoneração do ICMS</source>
        <translation>motivo de exención del ICMS</translation>
    </message>
    <message>
        <source>CFOP</source>
        <translation>CFOP</translation>
    </message>
    <message>
        <source>CST de ICMS</source>
        <translation>CST de ICMS</translation>
    </message>
    <message>
        <source>CST de IPI</source>
        <translation>CST de IPI</translation>
    </message>
    <message>
        <source>CST de PIS/COFINS</source>
        <translation>CST de PIS/COFINS</translation>
    </message>
    <message>
        <source>CST de IBS/CBS</source>
        <translation>CST de IBS/CBS</translation>
    </message>
    <message>
        <source>classificação tributária de IBS/CBS</source>
        <translation>clasificación tributaria de IBS/CBS</translation>
    </message>
    <message>
        <source>crédito de IBS/CBS</source>
        <translation>crédito de IBS/CBS</translation>
    </message>
    <message>
        <source>histórico de ICMS</source>
        <translation>historial de ICMS</translation>
    </message>
    <message>
        <source>finalidade de ajuste da EFD</source>
        <translation>finalidad de ajuste de la EFD</translation>
    </message>
    <message>
        <source>estado</source>
        <translation>estado</translation>
    </message>
    <message>
        <source>base de crédito de PIS/COFINS</source>
        <translation>base de crédito de PIS/COFINS</translation>
    </message>
    <message>
        <source>natureza do frete</source>
        <translation>naturaleza del flete</translation>
    </message>
    <message>
        <source>usuário</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 de chave %3 sem cadastro; nada foi exportado.</source>
        <translation>Categoría &quot;%1&quot;: %2 de clave %3 sin registro; no se exportó nada.</translation>
    </message>
    <message>
        <source>%1: campo obrigatório sem valor.</source>
        <translation>%1: campo obligatorio sin valor.</translation>
    </message>
    <message>
        <source>%1: deve ser um número.</source>
        <translation>%1: debe ser un número.</translation>
    </message>
    <message>
        <source>%1: deve ser um número inteiro de até %2 dígitos.</source>
        <translation>%1: debe ser un número entero de hasta %2 dígitos.</translation>
    </message>
    <message>
        <source>%1: deve ser um texto.</source>
        <translation>%1: debe ser un texto.</translation>
    </message>
    <message>
        <source>%1: texto de %2 caracteres; o máximo é %3.</source>
        <translation>%1: texto de %2 caracteres; el máximo es %3.</translation>
    </message>
    <message>
        <source>%1: campo desconhecido &quot;%2&quot;.</source>
        <translation>%1: campo desconocido &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>O arquivo tem %1 bytes; o máximo aceito é %2.</source>
        <translation>El archivo tiene %1 bytes; el máximo aceptado es %2.</translation>
    </message>
    <message>
        <source>O arquivo não é um JSON válido: %1 (posição %2).</source>
        <translation>El archivo no es un JSON válido: %1 (posición %2).</translation>
    </message>
    <message>
        <source>O arquivo não é de categorias de nota de entrada: falta o objeto principal.</source>
        <translation>El archivo no es de categorías de factura de entrada: falta el objeto principal.</translation>
    </message>
    <message>
        <source>O arquivo não é de categorias de nota de entrada (o campo &quot;formato&quot; deve ser &quot;%1&quot;).</source>
        <translation>El archivo no es de categorías de factura de entrada (el campo &quot;formato&quot; debe ser &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>Versão do arquivo não suportada: este programa lê a versão %1.</source>
        <translation>Versión del archivo no soportada: este programa lee la versión %1.</translation>
    </message>
    <message>
        <source>O campo &quot;categorias&quot; deve ser uma lista.</source>
        <translation>El campo &quot;categorias&quot; debe ser una lista.</translation>
    </message>
    <message>
        <source>campo desconhecido &quot;%1&quot;.</source>
        <translation>campo desconocido &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>O arquivo não traz nenhuma categoria.</source>
        <translation>El archivo no trae ninguna categoría.</translation>
    </message>
    <message>
        <source>%1: deve ser um objeto.</source>
        <translation>%1: debe ser un objeto.</translation>
    </message>
    <message>
        <source>%1.categoria: deve ser um objeto.</source>
        <translation>%1.categoria: debe ser un objeto.</translation>
    </message>
    <message>
        <source>A categoria &quot;%1&quot; aparece mais de uma vez no arquivo.</source>
        <translation>La categoría &quot;%1&quot; aparece más de una vez en el archivo.</translation>
    </message>
    <message>
        <source>%1: deve ser uma lista.</source>
        <translation>%1: debe ser una lista.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 %3 não existe neste banco de dados.</source>
        <translation>Categoría &quot;%1&quot;: %2 %3 no existe en esta base de datos.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 %3 corresponde a mais de um cadastro neste banco de dados.</source>
        <translation>Categoría &quot;%1&quot;: %2 %3 corresponde a más de un registro en esta base de datos.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: há %2 categorias com essa descrição neste banco de dados; nenhuma é substituída.</source>
        <translation>Categoría &quot;%1&quot;: hay %2 categorías con esa descripción en esta base de datos; ninguna es sustituida.</translation>
    </message>
    <message>
        <source>A categoria &quot;%1&quot; já existe neste banco de dados (chave %2).</source>
        <translation>La categoría &quot;%1&quot; ya existe en esta base de datos (clave %2).</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>No fue posible leer el archivo %1: %2</translation>
    </message>
    <message>
        <source>O arquivo %1 passa de %2 bytes; não foi lido.</source>
        <translation>El archivo %1 pasa de %2 bytes; no fue leído.</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Imprimir o histórico</source>
        <translation>Imprimir el historial</translation>
    </message>
    <message>
        <source>De:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>Até:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>Usuário:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source>Data/Hora</source>
        <translation>Fecha/Hora</translation>
    </message>
    <message>
        <source>Estação</source>
        <translation>Estación</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Ação</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Alterações</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>inclusão</source>
        <translation>inclusión</translation>
    </message>
    <message>
        <source>exclusão</source>
        <translation>exclusión</translation>
    </message>
    <message>
        <source>alteração</source>
        <translation>modificación</translation>
    </message>
    <message>
        <source>(vazio)</source>
        <translation>(vacío)</translation>
    </message>
    <message>
        <source>marcado</source>
        <translation>marcado</translation>
    </message>
    <message>
        <source>desmarcado</source>
        <translation>desmarcado</translation>
    </message>
    <message>
        <source>(todos)</source>
        <translation>(todos)</translation>
    </message>
    <message>
        <source>&amp;Histórico</source>
        <translation>&amp;Historial</translation>
    </message>
    <message>
        <source>Histórico de alterações da categoria</source>
        <translation>Historial de cambios de la categoría</translation>
    </message>
    <message>
        <source>Ajustes EFD</source>
        <translation>Ajustes EFD</translation>
    </message>
    <message>
        <source>Base Crédito</source>
        <translation>Base de crédito</translation>
    </message>
    <message>
        <source>CFOP De</source>
        <translation>CFOP de</translation>
    </message>
    <message>
        <source>CFOP Para</source>
        <translation>CFOP para</translation>
    </message>
    <message>
        <source>CST IBS/CBS De</source>
        <translation>CST IBS/CBS de</translation>
    </message>
    <message>
        <source>CST IBS/CBS Para</source>
        <translation>CST IBS/CBS para</translation>
    </message>
    <message>
        <source>CST ICMS De</source>
        <translation>CST ICMS de</translation>
    </message>
    <message>
        <source>CST ICMS Para</source>
        <translation>CST ICMS para</translation>
    </message>
    <message>
        <source>CST IPI De</source>
        <translation>CST IPI de</translation>
    </message>
    <message>
        <source>CST IPI Para</source>
        <translation>CST IPI para</translation>
    </message>
    <message>
        <source>CST PIS/COFINS</source>
        <translation>CST PIS/COFINS</translation>
    </message>
    <message>
        <source>CST PIS/COFINS De</source>
        <translation>CST PIS/COFINS de</translation>
    </message>
    <message>
        <source>CST PIS/COFINS Para</source>
        <translation>CST PIS/COFINS para</translation>
    </message>
    <message>
        <source>Classificação De</source>
        <translation>Clasificación de</translation>
    </message>
    <message>
        <source>Classificação Para</source>
        <translation>Clasificación para</translation>
    </message>
    <message>
        <source>Complemento Transporte</source>
        <translation>Complemento de transporte</translation>
    </message>
    <message>
        <source>Contabilizar</source>
        <translation>Contabilizar</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Crédito</translation>
    </message>
    <message>
        <source>Crédito ICMS Ativo Permanente</source>
        <translation>Crédito ICMS activo fijo</translation>
    </message>
    <message>
        <source>DE-PARA CFOP</source>
        <translation>DE-PARA CFOP</translation>
    </message>
    <message>
        <source>DE-PARA CST IBS/CBS</source>
        <translation>DE-PARA CST IBS/CBS</translation>
    </message>
    <message>
        <source>DE-PARA CST ICMS</source>
        <translation>DE-PARA CST ICMS</translation>
    </message>
    <message>
        <source>DE-PARA CST IPI</source>
        <translation>DE-PARA CST IPI</translation>
    </message>
    <message>
        <source>DE-PARA CST PIS/COFINS</source>
        <translation>DE-PARA CST PIS/COFINS</translation>
    </message>
    <message>
        <source>Exceções por UF</source>
        <translation>Excepciones por UF</translation>
    </message>
    <message>
        <source>ICMS</source>
        <translation>ICMS</translation>
    </message>
    <message>
        <source>IPI</source>
        <translation>IPI</translation>
    </message>
    <message>
        <source>Motivo Desoneração ICMS</source>
        <translation>Motivo de desoneración ICMS</translation>
    </message>
    <message>
        <source>Obrigatório Título a Pagar</source>
        <translation>Título a pagar obligatorio</translation>
    </message>
    <message>
        <source>Operação Controle Patrimonial</source>
        <translation>Operación de control patrimonial</translation>
    </message>
    <message>
        <source>Solicita Número Recepção</source>
        <translation>Solicita número de recepción</translation>
    </message>
    <message>
        <source>Tipo Movimentação Cancelamento</source>
        <translation>Tipo de movimiento de cancelación</translation>
    </message>
    <message>
        <source>Tipo Ordem Serviço</source>
        <translation>Tipo de orden de servicio</translation>
    </message>
    <message>
        <source>Tipo Registro 54</source>
        <translation>Tipo registro 54</translation>
    </message>
    <message>
        <source>Tipo Registro 75</source>
        <translation>Tipo registro 75</translation>
    </message>
    <message>
        <source>Tipo Registro 76</source>
        <translation>Tipo registro 76</translation>
    </message>
    <message>
        <source>Tipo Registro 77</source>
        <translation>Tipo registro 77</translation>
    </message>
    <message>
        <source>Tipo Registro 88</source>
        <translation>Tipo registro 88</translation>
    </message>
    <message>
        <source>UF</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>Utiliza Permissão por Usuário</source>
        <translation>Utiliza permisos por usuario</translation>
    </message>
</context>
<context>
    <name>TF_AdicionaDEPARA</name>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <source>A classificação tributária do IBS/CBS tem 6 algarismos; &quot;%1&quot; tem %2.</source>
        <translation>La clasificación tributaria del IBS/CBS tiene 6 dígitos; &quot;%1&quot; tiene %2.</translation>
    </message>
    <message>
        <source>A classificação tributária do IBS/CBS tem só algarismos; &quot;%1&quot; tem letras ou outros sinais.</source>
        <translation>La clasificación tributaria del IBS/CBS tiene solo dígitos; &quot;%1&quot; tiene letras u otros signos.</translation>
    </message>
    <message>
        <source>DE (CST)</source>
        <translation>DE (CST)</translation>
    </message>
    <message>
        <source>PARA (CST)</source>
        <translation>PARA (CST)</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Clasificación</translation>
    </message>
    <message>
        <source>qualquer</source>
        <translation>cualquiera</translation>
    </message>
    <message>
        <source>a do fornecedor</source>
        <translation>la del proveedor</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Crédito</translation>
    </message>
    <message>
        <source>Credita o imposto destacado</source>
        <translation>Acredita el impuesto destacado</translation>
    </message>
    <message>
        <source>Sem crédito</source>
        <translation>Sin crédito</translation>
    </message>
    <message>
        <source>Só crédito presumido</source>
        <translation>Solo crédito presunto</translation>
    </message>
    <message>
        <source>vazia: qualquer classificação do CST</source>
        <translation>vacía: cualquier clasificación del CST</translation>
    </message>
    <message>
        <source>vazia: a classificação do fornecedor</source>
        <translation>vacía: la clasificación del proveedor</translation>
    </message>
    <message>
        <source>Classificação tributária do IBS/CBS não cadastrada.</source>
        <translation>Clasificación tributaria del IBS/CBS no registrada.</translation>
    </message>
    <message>
        <source>A classificação tributária %1 é do CST %2, não do CST %3.</source>
        <translation>La clasificación tributaria %1 es del CST %2, no del CST %3.</translation>
    </message>
</context>
<context>
    <name>TF_Categoria_Nota_Entrada</name>
    <message>
        <source>NF-e &amp;Rec.</source>
        <translation>NF-e Re&amp;cib.</translation>
    </message>
    <message>
        <source>NF-e Recebidas...</source>
        <translation>NF-e Recibidas...</translation>
    </message>
    <message>
        <source>Su&amp;gere</source>
        <translation>Su&amp;giere</translation>
    </message>
    <message>
        <source>Sugerir categoria para NF-e...</source>
        <translation>Sugerir categoría para NF-e...</translation>
    </message>
    <message>
        <source>&amp;Copiar</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Nova categoria copiada da categoria atual, com todas as suas listas</source>
        <translation>Nueva categoría copiada de la categoría actual, con todas sus listas</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Grava a categoria atual, com todas as suas listas, num arquivo JSON</source>
        <translation>Graba la categoría actual, con todas sus listas, en un archivo JSON</translation>
    </message>
    <message>
        <source>I&amp;mportar</source>
        <translation>I&amp;mportar</translation>
    </message>
    <message>
        <source>Lê categorias de um arquivo JSON para este banco de dados</source>
        <translation>Lee categorías de un archivo JSON a esta base de datos</translation>
    </message>
    <message>
        <source>E&amp;xportar...</source>
        <translation>E&amp;xportar...</translation>
    </message>
    <message>
        <source>I&amp;mportar...</source>
        <translation>I&amp;mportar...</translation>
    </message>
    <message>
        <source>Histórico de alterações...</source>
        <translation>Historial de cambios...</translation>
    </message>
</context>
<context>
    <name>TF_Categoria_Nota_Entrada_Detalhe</name>
    <message>
        <source>DE</source>
        <translation>DE</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Clasificación</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>PARA</source>
        <translation>PARA</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Crédito</translation>
    </message>
    <message>
        <source>O crédito deve ser informado.</source>
        <translation>Debe informarse el crédito.</translation>
    </message>
</context>
<context>
    <name>TF_OcorrenciasNFe</name>
    <message>
        <source>Arquivo</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Ítem</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Código %1 (%2)</source>
        <translation>Código %1 (%2)</translation>
    </message>
    <message>
        <source>%1 %2 sem tradução: %3 item(ns) em %4 arquivo(s).</source>
        <translation>%1 %2 sin traducción: %3 ítem(s) en %4 archivo(s).</translation>
    </message>
    <message>
        <source>Mostrando as primeiras %1 ocorrências.</source>
        <translation>Se muestran las primeras %1 ocurrencias.</translation>
    </message>
</context>
<context>
    <name>TF_PreviaNFe</name>
    <message>
        <source>sem crédito</source>
        <translation>sin crédito</translation>
    </message>
    <message>
        <source>destacado</source>
        <translation>destacado</translation>
    </message>
    <message>
        <source>presumido</source>
        <translation>presunto</translation>
    </message>
    <message>
        <source>%1: IBS %2 · CBS %3</source>
        <translation>%1: IBS %2 · CBS %3</translation>
    </message>
    <message>
        <source>Crédito IBS: R$ %1   CBS: R$ %2   ICMS do Simples Nacional: R$ %3</source>
        <translation>Crédito IBS: R$ %1   CBS: R$ %2   ICMS del Simples Nacional: R$ %3</translation>
    </message>
    <message>
        <source>CST/classificação IBS/CBS: %1   Crédito: %2</source>
        <translation>CST/clasificación IBS/CBS: %1   Crédito: %2</translation>
    </message>
</context>
<context>
    <name>TF_ResumoNFe</name>
    <message>
        <source>Resumo da Importação XML</source>
        <translation>Resumen de la Importación XML</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o resumo</source>
        <translation>Imprimir el resumen</translation>
    </message>
    <message>
        <source>&amp;Traduz</source>
        <translation>&amp;Traduce</translation>
    </message>
    <message>
        <source>Adicionar a tradução do código escolhido</source>
        <translation>Agregar la traducción del código elegido</translation>
    </message>
    <message>
        <source>&amp;Relê</source>
        <translation>&amp;Relee</translation>
    </message>
    <message>
        <source>Ler os arquivos de novo</source>
        <translation>Leer los archivos de nuevo</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Categoría:</translation>
    </message>
    <message>
        <source>Arquivos:</source>
        <translation>Archivos:</translation>
    </message>
    <message>
        <source>Tradução:</source>
        <translation>Traducción:</translation>
    </message>
    <message>
        <source>Códigos sem tradução nesta categoria (duplo clique: arquivos e itens)</source>
        <translation>Códigos sin traducción en esta categoría (doble clic: archivos e ítems)</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Itens</source>
        <translation>Ítems</translation>
    </message>
    <message>
        <source>Arquivos</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Primeiras ocorrências (arquivo: item)</source>
        <translation>Primeras ocurrencias (archivo: ítem)</translation>
    </message>
    <message>
        <source>&amp;Adicionar tradução deste código</source>
        <translation>&amp;Agregar traducción de este código</translation>
    </message>
    <message>
        <source>Arquivos recusados</source>
        <translation>Archivos rechazados</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>XML das NF-e do fornecedor (um ou mais arquivos, ou uma pasta)</source>
        <translation>XML de las NF-e del proveedor (uno o más archivos, o una carpeta)</translation>
    </message>
    <message>
        <source>NF-e (*.xml);;Todos os arquivos (*)</source>
        <translation>NF-e (*.xml);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Ler a pasta inteira</source>
        <translation>Leer la carpeta entera</translation>
    </message>
    <message>
        <source>Lê todos os arquivos .xml da pasta mostrada e das suas subpastas</source>
        <translation>Lee todos los archivos .xml de la carpeta mostrada y de sus subcarpetas</translation>
    </message>
    <message>
        <source>Lendo os arquivos de NF-e...</source>
        <translation>Leyendo los archivos de NF-e...</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Lendo os arquivos de NF-e... %1 de %2</source>
        <translation>Leyendo los archivos de NF-e... %1 de %2</translation>
    </message>
    <message>
        <source>%1 lido(s), %2 recusado(s), de %3</source>
        <translation>%1 leído(s), %2 rechazado(s), de %3</translation>
    </message>
    <message>
        <source>Itens totalmente traduzidos: %1 de %2 (%3)</source>
        <translation>Ítems totalmente traducidos: %1 de %2 (%3)</translation>
    </message>
    <message>
        <source>Leitura cancelada: o resumo mostra os %1 arquivo(s) lidos antes do cancelamento, de %2.</source>
        <translation>Lectura cancelada: el resumen muestra los %1 archivo(s) leídos antes de la cancelación, de %2.</translation>
    </message>
    <message>
        <source>Duplo clique: todos os arquivos e itens mostrados</source>
        <translation>Doble clic: todos los archivos e ítems mostrados</translation>
    </message>
    <message>
        <source>não numérico</source>
        <translation>no numérico</translation>
    </message>
    <message>
        <source>traduzido agora</source>
        <translation>traducido ahora</translation>
    </message>
    <message>
        <source>O código não é numérico e não pode ser traduzido: corrija-o com o fornecedor.</source>
        <translation>El código no es numérico y no se puede traducir: corríjalo con el proveedor.</translation>
    </message>
    <message>
        <source>A categoria já traduz este código.</source>
        <translation>La categoría ya traduce este código.</translation>
    </message>
    <message>
        <source>Traduz</source>
        <translation>Traduce</translation>
    </message>
    <message>
        <source>Adicionar a tradução de %1 à lista %2</source>
        <translation>Agregar la traducción de %1 a la lista %2</translation>
    </message>
    <message>
        <source>Categoria: </source>
        <translation>Categoría: </translation>
    </message>
    <message>
        <source>Arquivos: </source>
        <translation>Archivos: </translation>
    </message>
    <message>
        <source>sem tradução</source>
        <translation>sin traducción</translation>
    </message>
    <message>
        <source>arquivo recusado</source>
        <translation>archivo rechazado</translation>
    </message>
    <message>
        <source>Ignorados:</source>
        <translation>Omitidos:</translation>
    </message>
    <message>
        <source>%1 arquivo(s) da pasta sem a extensão .xml (como o PDF da DANFE), não lidos</source>
        <translation>%1 archivo(s) de la carpeta sin la extensión .xml (como el PDF del DANFE), no leídos</translation>
    </message>
    <message>
        <source>Primeiras ocorrências (arquivo: item): </source>
        <translation>Primeras ocurrencias (archivo: ítem): </translation>
    </message>
</context>
<context>
    <name>TF_SugestaoNFe</name>
    <message>
        <source>Categorias inativas não consideradas: %1</source>
        <translation>Categorías inactivas no consideradas: %1</translation>
    </message>
    <message>
        <source>Sugestão de Categoria para NF-e</source>
        <translation>Sugerencia de Categoría para NF-e</translation>
    </message>
    <message>
        <source>Arquivo:</source>
        <translation>Archivo:</translation>
    </message>
    <message>
        <source>Chave:</source>
        <translation>Clave:</translation>
    </message>
    <message>
        <source>Emitente:</source>
        <translation>Emisor:</translation>
    </message>
    <message>
        <source>Posição</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Códigos traduzidos</source>
        <translation>Códigos traducidos</translation>
    </message>
    <message>
        <source>% traduzido</source>
        <translation>% traducido</translation>
    </message>
    <message>
        <source>Itens traduzidos</source>
        <translation>Ítems traducidos</translation>
    </message>
    <message>
        <source>Verificações que conferem</source>
        <translation>Verificaciones que coinciden</translation>
    </message>
    <message>
        <source>Arquivo recusado: </source>
        <translation>Archivo rechazado: </translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Categoria %1 - %2: traduz %3 de %4 códigos da NF-e (%5).</source>
        <translation>Categoría %1 - %2: traduce %3 de %4 códigos de la NF-e (%5).</translation>
    </message>
    <message>
        <source>confere</source>
        <translation>coincide</translation>
    </message>
    <message>
        <source>diverge</source>
        <translation>difiere</translation>
    </message>
    <message>
        <source>não se aplica</source>
        <translation>no se aplica</translation>
    </message>
</context>
<context>
    <name>navir-dbtool</name>
    <message>
        <source>arquivo recusado, nada foi gravado:</source>
        <translation>archivo rechazado, no se guardó nada:</translation>
    </message>
    <message>
        <source>O arquivo não está em UTF-8: foi lido como Windows-1252 (o que uma planilha grava como CSV).</source>
        <translation>El archivo no está en UTF-8: fue leído como Windows-1252 (lo que una hoja de cálculo guarda como CSV).</translation>
    </message>
    <message>
        <source>erro: não foi possível gravar o resultado na saída padrão (%1); o resultado está incompleto.</source>
        <translation>error: no fue posible escribir el resultado en la salida estándar (%1); el resultado está incompleto.</translation>
    </message>
</context>
<context>
    <name>nfe::IbsCbs</name>
    <message>
        <source>; a NF-e não traz crédito presumido (gCredPresOper) neste item</source>
        <translation>; la NF-e no trae crédito presunto (gCredPresOper) en este ítem</translation>
    </message>
    <message>
        <source>credita o imposto destacado</source>
        <translation>acredita el impuesto destacado</translation>
    </message>
    <message>
        <source>só crédito presumido</source>
        <translation>solo crédito presunto</translation>
    </message>
    <message>
        <source>sem crédito</source>
        <translation>sin crédito</translation>
    </message>
    <message>
        <source>o item não traz o grupo IBSCBS</source>
        <translation>el ítem no trae el grupo IBSCBS</translation>
    </message>
    <message>
        <source>o grupo IBSCBS do item tem erros (CST &quot;%1&quot;, classificação &quot;%2&quot;); não é traduzido nem dá crédito</source>
        <translation>el grupo IBSCBS del ítem tiene errores (CST &quot;%1&quot;, clasificación &quot;%2&quot;); no se traduce ni da crédito</translation>
    </message>
    <message>
        <source>classificação exata %1</source>
        <translation>clasificación exacta %1</translation>
    </message>
    <message>
        <source>CST %1 (qualquer classificação)</source>
        <translation>CST %1 (cualquier clasificación)</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio; CST %1 fora da tabela de CST do IBS/CBS: sem crédito</source>
        <translation>sin traducción en esta categoría; el código queda como vino; CST %1 fuera de la tabla de CST del IBS/CBS: sin crédito</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio; crédito pelo padrão da tabela de CST (%1): %2</source>
        <translation>sin traducción en esta categoría; el código queda como vino; crédito según el estándar de la tabla de CST (%1): %2</translation>
    </message>
    <message>
        <source> (a lista tem outras linhas para o mesmo código, que não valem: %1)</source>
        <translation> (la lista tiene otras líneas para el mismo código, que no valen: %1)</translation>
    </message>
    <message>
        <source>Finalidade da NF-e</source>
        <translation>Finalidad de la NF-e</translation>
    </message>
    <message>
        <source>NF-e de crédito (finNFe 5): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.</source>
        <translation>NF-e de crédito (finNFe 5): ajusta valores de IBS/CBS de otra NF-e y no se registra como una compra.</translation>
    </message>
    <message>
        <source>NF-e de débito (finNFe 6): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.</source>
        <translation>NF-e de débito (finNFe 6): ajusta valores de IBS/CBS de otra NF-e y no se registra como una compra.</translation>
    </message>
    <message>
        <source>NF-e de devolução (finNFe 4) numa categoria de devolução.</source>
        <translation>NF-e de devolución (finNFe 4) en una categoría de devolución.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução (finNFe 4) e a categoria não é de devolução.</source>
        <translation>La NF-e es de devolución (finNFe 4) y la categoría no es de devolución.</translation>
    </message>
    <message>
        <source>devolução</source>
        <translation>devolución</translation>
    </message>
    <message>
        <source>não é de devolução</source>
        <translation>no es de devolución</translation>
    </message>
    <message>
        <source>Tipo da NF-e</source>
        <translation>Tipo de la NF-e</translation>
    </message>
    <message>
        <source>A NF-e do fornecedor é uma nota de entrada (tpNF 0): ele a emitiu para a entrada dele, não como venda; confira antes de lançá-la.</source>
        <translation>La NF-e del proveedor es una nota de entrada (tpNF 0): la emitió para su propia entrada, no como venta; verifíquela antes de registrarla.</translation>
    </message>
    <message>
        <source>Totais IBS/CBS</source>
        <translation>Totales IBS/CBS</translation>
    </message>
    <message>
        <source>Os itens trazem IBS/CBS e a NF-e não traz o total (IBSCBSTot).</source>
        <translation>Los ítems traen IBS/CBS y la NF-e no trae el total (IBSCBSTot).</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 dos itens %2, no total %3</source>
        <translation>%1 de los ítems %2, en el total %3</translation>
    </message>
    <message>
        <source>Os valores de IBS (%1) e CBS (%2) dos itens somam o total da NF-e (IBSCBSTot).</source>
        <translation>Los valores de IBS (%1) y CBS (%2) de los ítems suman el total de la NF-e (IBSCBSTot).</translation>
    </message>
    <message>
        <source>Os valores dos itens não somam o total IBSCBSTot: %1.</source>
        <translation>Los valores de los ítems no suman el total IBSCBSTot: %1.</translation>
    </message>
    <message>
        <source>lista CST IBS/CBS, %1: %2 → %3; %4</source>
        <translation>lista CST IBS/CBS, %1: %2 → %3; %4</translation>
    </message>
</context>
<context>
    <name>nfe::Reforma</name>
    <message>
        <source>o valor %1/%2 &quot;%3&quot; não é um número decimal</source>
        <translation>el valor %1/%2 &quot;%3&quot; no es un número decimal</translation>
    </message>
    <message>
        <source>o grupo IBSCBS aparece mais de uma vez</source>
        <translation>el grupo IBSCBS aparece más de una vez</translation>
    </message>
    <message>
        <source>o elemento IBSCBS/%1 aparece mais de uma vez</source>
        <translation>el elemento IBSCBS/%1 aparece más de una vez</translation>
    </message>
    <message>
        <source>o grupo IBSCBS não traz o CST</source>
        <translation>el grupo IBSCBS no trae el CST</translation>
    </message>
    <message>
        <source>o CST do IBS/CBS &quot;%1&quot; deve ter três dígitos</source>
        <translation>el CST del IBS/CBS &quot;%1&quot; debe tener tres dígitos</translation>
    </message>
    <message>
        <source>o grupo IBSCBS não traz a classificação tributária (cClassTrib)</source>
        <translation>el grupo IBSCBS no trae la clasificación tributaria (cClassTrib)</translation>
    </message>
    <message>
        <source>a classificação tributária &quot;%1&quot; deve ter seis dígitos</source>
        <translation>la clasificación tributaria &quot;%1&quot; debe tener seis dígitos</translation>
    </message>
    <message>
        <source>a classificação tributária %1 não começa pelo CST %2</source>
        <translation>la clasificación tributaria %1 no comienza por el CST %2</translation>
    </message>
    <message>
        <source>o grupo IBSCBS traz %1 e %2; só um deles é permitido</source>
        <translation>el grupo IBSCBS trae %1 y %2; solo se permite uno de ellos</translation>
    </message>
    <message>
        <source>o grupo IS aparece mais de uma vez</source>
        <translation>el grupo IS aparece más de una vez</translation>
    </message>
    <message>
        <source>o elemento IS/%1 aparece mais de uma vez</source>
        <translation>el elemento IS/%1 aparece más de una vez</translation>
    </message>
    <message>
        <source>o CST do Imposto Seletivo &quot;%1&quot; deve ter três dígitos</source>
        <translation>el CST del Impuesto Selectivo &quot;%1&quot; debe tener tres dígitos</translation>
    </message>
    <message>
        <source>a classificação do Imposto Seletivo &quot;%1&quot; deve ter seis dígitos</source>
        <translation>la clasificación del Impuesto Selectivo &quot;%1&quot; debe tener seis dígitos</translation>
    </message>
    <message>
        <source>o valor pCredSN &quot;%1&quot; não é um número decimal</source>
        <translation>el valor pCredSN &quot;%1&quot; no es un número decimal</translation>
    </message>
    <message>
        <source>o valor vCredICMSSN &quot;%1&quot; não é um número decimal</source>
        <translation>el valor vCredICMSSN &quot;%1&quot; no es un número decimal</translation>
    </message>
    <message>
        <source>Item %1: %2.</source>
        <translation>Ítem %1: %2.</translation>
    </message>
    <message>
        <source>o elemento total/%1 aparece mais de uma vez</source>
        <translation>el elemento total/%1 aparece más de una vez</translation>
    </message>
    <message>
        <source>Totais: %1.</source>
        <translation>Totales: %1.</translation>
    </message>
</context>
<context>
    <name>nfe::Suggestion</name>
    <message>
        <source>Devolução</source>
        <translation>Devolución</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>A NF-e não informa a finalidade de emissão.</source>
        <translation>La NF-e no informa la finalidad de emisión.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução e a categoria é de devolução.</source>
        <translation>La NF-e es de devolución y la categoría es de devolución.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução e a categoria não é de devolução.</source>
        <translation>La NF-e es de devolución y la categoría no es de devolución.</translation>
    </message>
    <message>
        <source>A NF-e não é de devolução e a categoria é de devolução.</source>
        <translation>La NF-e no es de devolución y la categoría es de devolución.</translation>
    </message>
    <message>
        <source>A NF-e não é de devolução nem a categoria.</source>
        <translation>Ni la NF-e ni la categoría son de devolución.</translation>
    </message>
</context>
<context>
    <name>nfe::Summary</name>
    <message>
        <source>O caminho é um laço de links simbólicos; o arquivo não foi lido.</source>
        <translation>La ruta es un bucle de enlaces simbólicos; el archivo no se leyó.</translation>
    </message>
    <message>
        <source>O arquivo não existe (ou é um link simbólico sem destino); não foi lido.</source>
        <translation>El archivo no existe (o es un enlace simbólico sin destino); no se leyó.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo: %1</source>
        <translation>No fue posible leer el archivo: %1</translation>
    </message>
    <message>
        <source>Não é um arquivo comum (dispositivo, fila ou soquete); não foi lido.</source>
        <translation>No es un archivo común (dispositivo, cola o socket); no se leyó.</translation>
    </message>
    <message>
        <source>O arquivo não tem a extensão .xml; não foi lido.</source>
        <translation>El archivo no tiene la extensión .xml; no se leyó.</translation>
    </message>
    <message>
        <source>A pasta já foi lida por outro caminho (laço de links simbólicos); não foi lida de novo.</source>
        <translation>La carpeta ya se leyó por otra ruta (bucle de enlaces simbólicos); no se leyó de nuevo.</translation>
    </message>
    <message>
        <source>Não foi possível ler a pasta.</source>
        <translation>No fue posible leer la carpeta.</translation>
    </message>
    <message>
        <source>um evento da NF-e (cancelamento, carta de correção, manifestação)</source>
        <translation>un evento de la NF-e (cancelación, carta de corrección, manifestación)</translation>
    </message>
    <message>
        <source>um pedido de inutilização de numeração</source>
        <translation>un pedido de inutilización de numeración</translation>
    </message>
    <message>
        <source>um CT-e (conhecimento de transporte)</source>
        <translation>un CT-e (conocimiento de transporte)</translation>
    </message>
    <message>
        <source>um MDF-e (manifesto de documentos)</source>
        <translation>un MDF-e (manifiesto de documentos)</translation>
    </message>
    <message>
        <source>Não foi possível abrir o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible abrir el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo tem %1, acima do limite de %2 para uma NF-e.</source>
        <translation>El archivo tiene %1, por encima del límite de %2 para una NF-e.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible leer el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo é %1, não uma NF-e.</source>
        <translation>El archivo es %1, no una NF-e.</translation>
    </message>
</context>
<context>
    <name>TF_NFeRecebidas</name>
    <message>
        <source>NF-e Recebidas</source>
        <translation>NF-e Recibidas</translation>
    </message>
    <message>
        <source>&amp;Buscar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Buscar no serviço de distribuição as NF-e novas</source>
        <translation>Buscar en el servicio de distribución las NF-e nuevas</translation>
    </message>
    <message>
        <source>&amp;Lacuna</source>
        <translation>&amp;Hueco</translation>
    </message>
    <message>
        <source>Buscar o NSU da lacuna escolhida (consulta pontual)</source>
        <translation>Buscar el NSU del hueco elegido (consulta puntual)</translation>
    </message>
    <message>
        <source>&amp;Prévia</source>
        <translation>&amp;Vista previa</translation>
    </message>
    <message>
        <source>Pré-visualizar a NF-e com a categoria escolhida</source>
        <translation>Vista previa de la NF-e con la categoría elegida</translation>
    </message>
    <message>
        <source>Su&amp;gere</source>
        <translation>Su&amp;giere</translation>
    </message>
    <message>
        <source>Sugerir categoria para a NF-e</source>
        <translation>Sugerir categoría para la NF-e</translation>
    </message>
    <message>
        <source>&amp;Resumo</source>
        <translation>&amp;Resumen</translation>
    </message>
    <message>
        <source>Resumo das NF-e selecionadas com a categoria escolhida</source>
        <translation>Resumen de las NF-e seleccionadas con la categoría elegida</translation>
    </message>
    <message>
        <source>E&amp;xporta</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Exportar XML das NF-e completas para uma pasta</source>
        <translation>Exportar el XML de las NF-e completas a una carpeta</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Categoría:</translation>
    </message>
    <message>
        <source>Emitente</source>
        <translation>Emisor</translation>
    </message>
    <message>
        <source>CNPJ</source>
        <translation>CNPJ</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Emisión</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Eventos</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Chave de acesso</source>
        <translation>Clave de acceso</translation>
    </message>
    <message>
        <source>Do NSU</source>
        <translation>Desde el NSU</translation>
    </message>
    <message>
        <source>Até o NSU</source>
        <translation>Hasta el NSU</translation>
    </message>
    <message>
        <source>Pré-visualizar...</source>
        <translation>Vista previa...</translation>
    </message>
    <message>
        <source>Sugerir categoria...</source>
        <translation>Sugerir categoría...</translation>
    </message>
    <message>
        <source>Resumo das selecionadas...</source>
        <translation>Resumen de las seleccionadas...</translation>
    </message>
    <message>
        <source>Exportar XML...</source>
        <translation>Exportar el XML...</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Pasta para os XML das NF-e</source>
        <translation>Carpeta para los XML de las NF-e</translation>
    </message>
    <message>
        <source>Cancelada</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>NF-e completa</source>
        <translation>NF-e completa</translation>
    </message>
    <message>
        <source>Somente resumo</source>
        <translation>Solo resumen</translation>
    </message>
    <message>
        <source>%1 NF-e recebida(s), %2 completa(s). Último NSU: %3; maior NSU do serviço: %4.</source>
        <translation>%1 NF-e recibida(s), %2 completa(s). Último NSU: %3; mayor NSU del servicio: %4.</translation>
    </message>
    <message>
        <source>O serviço bloqueou o CNPJ por consultas em excesso: a próxima busca pode ser feita a partir de %1.</source>
        <translation>El servicio bloqueó el CNPJ por consultas en exceso: la próxima búsqueda puede hacerse a partir de %1.</translation>
    </message>
    <message>
        <source>A próxima busca pode ser feita a partir de %1.</source>
        <translation>La próxima búsqueda puede hacerse a partir de %1.</translation>
    </message>
    <message>
        <source>Uma busca pode ser feita agora.</source>
        <translation>Se puede buscar ahora.</translation>
    </message>
    <message>
        <source>Nenhuma lacuna na sequência de NSU.</source>
        <translation>Ningún hueco en la secuencia de NSU.</translation>
    </message>
    <message>
        <source>Lacunas na sequência de NSU (buscadas uma a uma, até 20 por hora):</source>
        <translation>Huecos en la secuencia de NSU (buscados uno a uno, hasta 20 por hora):</translation>
    </message>
    <message>
        <source>Certificado digital</source>
        <translation>Certificado digital</translation>
    </message>
    <message>
        <source>Senha do certificado A1 &quot;%1&quot;:</source>
        <translation>Contraseña del certificado A1 &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>%1 documento(s) recebido(s), %2 novo(s).</source>
        <translation>%1 documento(s) recibido(s), %2 nuevo(s).</translation>
    </message>
    <message>
        <source>%1 documento(s) não puderam ser lidos e foram guardados com o motivo.</source>
        <translation>%1 documento(s) no se pudieron leer y se guardaron con el motivo.</translation>
    </message>
    <message>
        <source>Nada foi consultado: o serviço só permite a próxima busca a partir de %1.</source>
        <translation>No se consultó nada: el servicio solo permite la próxima búsqueda a partir de %1.</translation>
    </message>
    <message>
        <source>O serviço bloqueou o CNPJ por consultas em excesso; nenhuma consulta será feita antes de %1.</source>
        <translation>El servicio bloqueó el CNPJ por consultas en exceso; ninguna consulta se hará antes de %1.</translation>
    </message>
    <message>
        <source>Busca interrompida no NSU %1: o que veio está gravado e a próxima busca continua daí.</source>
        <translation>Búsqueda interrumpida en el NSU %1: lo recibido está guardado y la próxima búsqueda sigue desde ahí.</translation>
    </message>
    <message>
        <source>Buscando as NF-e recebidas a partir do NSU %1...</source>
        <translation>Buscando las NF-e recibidas a partir del NSU %1...</translation>
    </message>
    <message>
        <source>NSU %1 de %2: %3 documento(s) recebido(s).</source>
        <translation>NSU %1 de %2: %3 documento(s) recibido(s).</translation>
    </message>
    <message>
        <source>O limite de 20 consultas pontuais por hora foi atingido; a próxima pode ser feita a partir de %1.</source>
        <translation>Se alcanzó el límite de 20 consultas puntuales por hora; la próxima puede hacerse a partir de %1.</translation>
    </message>
    <message>
        <source>NSU %1 buscado: %2 documento(s).</source>
        <translation>NSU %1 buscado: %2 documento(s).</translation>
    </message>
    <message>
        <source>O serviço não tem documento no NSU %1 para este CNPJ.</source>
        <translation>El servicio no tiene documento en el NSU %1 para este CNPJ.</translation>
    </message>
    <message>
        <source>O arquivo temporário &quot;%1&quot; não pôde ser gravado: %2</source>
        <translation>No se pudo grabar el archivo temporal &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Escolha na lista uma NF-e completa: de um resumo o serviço não entrega os itens.</source>
        <translation>Elija en la lista una NF-e completa: de un resumen el servicio no entrega los ítems.</translation>
    </message>
    <message>
        <source>Escolha a categoria.</source>
        <translation>Elija la categoría.</translation>
    </message>
    <message>
        <source>Nenhuma NF-e completa e não cancelada está selecionada.</source>
        <translation>Ninguna NF-e completa y no cancelada está seleccionada.</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não pôde ser criada.</source>
        <translation>No se pudo crear la carpeta &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 arquivo(s) gravado(s) em &quot;%2&quot;; não foi possível gravar:
%3</source>
        <translation>%1 archivo(s) grabado(s) en &quot;%2&quot;; no se pudo grabar:
%3</translation>
    </message>
    <message>
        <source>%1 arquivo(s) XML gravado(s) em &quot;%2&quot;.</source>
        <translation>%1 archivo(s) XML grabado(s) en &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Ciê&amp;ncia</source>
        <translation>Co&amp;nocimiento</translation>
    </message>
    <message>
        <source>Ciência da operação das NF-e selecionadas</source>
        <translation>Conocimiento de la operación de las NF-e seleccionadas</translation>
    </message>
    <message>
        <source>&amp;Confirma</source>
        <translation>&amp;Confirmar</translation>
    </message>
    <message>
        <source>Confirmar operação das NF-e selecionadas</source>
        <translation>Confirmar la operación de las NF-e seleccionadas</translation>
    </message>
    <message>
        <source>&amp;Desconh.</source>
        <translation>&amp;Descon.</translation>
    </message>
    <message>
        <source>Desconhecer as NF-e selecionadas</source>
        <translation>Desconocer las NF-e seleccionadas</translation>
    </message>
    <message>
        <source>&amp;Não realiz.</source>
        <translation>No &amp;realiz.</translation>
    </message>
    <message>
        <source>Operação não realizada (pede a justificativa)</source>
        <translation>Operación no realizada (pide la justificación)</translation>
    </message>
    <message>
        <source>Manifestação</source>
        <translation>Manifestación</translation>
    </message>
    <message>
        <source>Prazo</source>
        <translation>Plazo</translation>
    </message>
    <message>
        <source>Resposta</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Sem manifestação</source>
        <translation>Sin manifestación</translation>
    </message>
    <message>
        <source>Prazo da ciência</source>
        <translation>Plazo del conocimiento</translation>
    </message>
    <message>
        <source>Prazo do evento conclusivo</source>
        <translation>Plazo del evento conclusivo</translation>
    </message>
    <message>
        <source>Ciência da operação</source>
        <translation>Conocimiento de la operación</translation>
    </message>
    <message>
        <source>Confirmação da operação</source>
        <translation>Confirmación de la operación</translation>
    </message>
    <message>
        <source>Desconhecimento da operação</source>
        <translation>Desconocimiento de la operación</translation>
    </message>
    <message>
        <source>Operação não realizada</source>
        <translation>Operación no realizada</translation>
    </message>
    <message>
        <source>Justificativa (de 15 a 255 caracteres, sem espaços nas pontas):</source>
        <translation>Justificación (de 15 a 255 caracteres, sin espacios en los extremos):</translation>
    </message>
    <message>
        <source>Enviar &quot;%1&quot; para %2 NF-e?</source>
        <translation>¿Enviar &quot;%1&quot; para %2 NF-e?</translation>
    </message>
    <message>
        <source>%1 para %2 NF-e:</source>
        <translation>%1 para %2 NF-e:</translation>
    </message>
</context>
</TS>
