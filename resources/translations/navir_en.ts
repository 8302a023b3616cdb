<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>ClassificacaoCsv</name>
    <message>
        <source>O arquivo está vazio: falta a linha de cabeçalho.</source>
        <translation>The file is empty: the header line is missing.</translation>
    </message>
    <message>
        <source>Linha 1: o cabeçalho não tem a(s) coluna(s) %1.</source>
        <translation>Line 1: the header lacks the column(s) %1.</translation>
    </message>
    <message>
        <source>código &quot;%1&quot; não tem seis dígitos</source>
        <translation>code &quot;%1&quot; does not have six digits</translation>
    </message>
    <message>
        <source>CST &quot;%1&quot; não tem três dígitos</source>
        <translation>CST &quot;%1&quot; does not have three digits</translation>
    </message>
    <message>
        <source>o código %1 não começa pelo seu CST %2</source>
        <translation>code %1 does not start with its CST %2</translation>
    </message>
    <message>
        <source>sem nome</source>
        <translation>no name</translation>
    </message>
    <message>
        <source>nome com mais de 500 caracteres</source>
        <translation>name longer than 500 characters</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; não é um percentual de 0 a 100</source>
        <translation>%1 &quot;%2&quot; is not a percentage from 0 to 100</translation>
    </message>
    <message>
        <source>código %1 repetido (já na linha %2)</source>
        <translation>code %1 repeated (already on line %2)</translation>
    </message>
    <message>
        <source>Linha %1: %2.</source>
        <translation>Line %1: %2.</translation>
    </message>
    <message>
        <source>O arquivo não tem nenhuma classificação abaixo do cabeçalho.</source>
        <translation>The file has no classification below the header.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>Could not read the file %1: %2</translation>
    </message>
    <message>
        <source>Linha %1: CST %2 não cadastrado na tabela de CST do IBS/CBS.</source>
        <translation>Line %1: CST %2 is not in the IBS/CBS CST table.</translation>
    </message>
</context>
<context>
    <name>CsvEstrito</name>
    <message>
        <source>Linha %1: o arquivo traz o caractere de controle 0x%2; não é uma tabela em texto e foi recusado.</source>
        <translation>Line %1: the file holds the control character 0x%2; it is not a text table and was refused.</translation>
    </message>
    <message>
        <source>Linha %1: o byte 0x%2 não é texto em UTF-8 nem em Windows-1252; o arquivo foi recusado.</source>
        <translation>Line %1: byte 0x%2 is neither UTF-8 nor Windows-1252 text; the file was refused.</translation>
    </message>
    <message>
        <source>as aspas que abrem a célula %1 não se fecham até o fim do arquivo</source>
        <translation>the quotes opening cell %1 are not closed before the end of the file</translation>
    </message>
    <message>
        <source>a célula %1 tem texto depois das aspas que a fecham (aspas dentro de uma célula são escritas dobradas: &quot;&quot;)</source>
        <translation>cell %1 has text after its closing quotes (quotes inside a cell are written doubled: &quot;&quot;)</translation>
    </message>
    <message>
        <source>a célula %1 tem aspas no meio do texto; uma célula com aspas vai toda entre aspas, com as de dentro dobradas (&quot;Tubos de 2&quot;&quot; de diâmetro&quot;)</source>
        <translation>cell %1 has quotes in the middle of its text; a cell with quotes goes whole between quotes, those inside doubled (&quot;Tubos de 2&quot;&quot; de diâmetro&quot;)</translation>
    </message>
    <message>
        <source>Linha %1 (cabeçalho): %2.</source>
        <translation>Line %1 (header): %2.</translation>
    </message>
    <message>
        <source>%1 célula(s), e o cabeçalho tem %2 (um separador a mais ou a menos; um texto com &quot;%3&quot; vai entre aspas)</source>
        <translation>%1 cell(s), and the header has %2 (one separator too many or too few; a text with &quot;%3&quot; goes between quotes)</translation>
    </message>
    <message>
        <source>Linha %1: %2.</source>
        <translation>Line %1: %2.</translation>
    </message>
</context>
<context>
    <name>Navir</name>
    <message>
        <source>Categoria inativa</source>
        <translation>Inactive category</translation>
    </message>
    <message>
        <source>Nenhum registro atende ao filtro: %1</source>
        <translation>No record matches the filter: %1</translation>
    </message>
    <message>
        <source>Pesquisar ignorando maiúsculas e minúsculas</source>
        <translation>Search ignoring upper and lower case</translation>
    </message>
    <message>
        <source>o papel de acesso &quot;%1&quot; não pode ser ativado de novo.</source>
        <translation>the access role &quot;%1&quot; cannot be enabled again.</translation>
    </message>
    <message>
        <source>a senha do papel de acesso %1 não está disponível nesta estação (NAVIR_ROLE_PASSWORD ou navir_modulo.ini).</source>
        <translation>the password of the access role %1 is not available on this workstation (NAVIR_ROLE_PASSWORD or navir_modulo.ini).</translation>
    </message>
    <message>
        <source>a empresa %1 não está mais cadastrada.</source>
        <translation>company %1 is no longer registered.</translation>
    </message>
    <message>
        <source>É necessário informar a Descrição da categoria!</source>
        <translation>The category&apos;s Description must be filled in!</translation>
    </message>
    <message>
        <source>É necessário informar o Tipo Movimentação: a categoria é de &quot;Notas de Estoque e Aplicação Direta&quot;!</source>
        <translation>The Movement Type must be filled in: the category is for &quot;Stock and Direct Use Invoices&quot;!</translation>
    </message>
    <message>
        <source>É necessário informar a Espécie Título: o Título Pagar é obrigatório nesta categoria!</source>
        <translation>The Bill Type must be filled in: a Payable is mandatory in this category!</translation>
    </message>
    <message>
        <source>Conta Contábil %1 não cadastrada!</source>
        <translation>Ledger Account %1 is not registered!</translation>
    </message>
    <message>
        <source>Modelo Documento %1 não cadastrado!</source>
        <translation>Document Model %1 is not registered!</translation>
    </message>
    <message>
        <source>Relatório</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Navir - Sistemas Corporativos</source>
        <translation>Navir - Sistemas Corporativos</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;.</source>
        <translation>The file &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <source>Não foi possível imprimir na impressora &quot;%1&quot;.</source>
        <translation>Could not print on printer &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Salvar em PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>Salvar o relatório em um arquivo PDF</source>
        <translation>Save the report to a PDF file</translation>
    </message>
    <message>
        <source>relatorio</source>
        <translation>report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Unidade</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Arquivo </source>
        <translation>File </translation>
    </message>
    <message>
        <source>Esta tela foi aberta somente para consulta: nenhuma alteração é gravada.</source>
        <translation>This screen was opened for viewing only: no change is saved.</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Gravar e inserir um registro</source>
        <translation>Save and insert a record</translation>
    </message>
    <message>
        <source>Grava e insere um novo registro</source>
        <translation>Saves and inserts a new record</translation>
    </message>
    <message>
        <source>&amp;Grava</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Gravar e fechar a tela</source>
        <translation>Save and close the screen</translation>
    </message>
    <message>
        <source>Grava e fecha a tela</source>
        <translation>Saves and closes the screen</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>Delete the record?</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Data changed. Save the record?</translation>
    </message>
    <message>
        <source>Cria um novo registro</source>
        <translation>Creates a new record</translation>
    </message>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Altera o registro corrente</source>
        <translation>Edits the current record</translation>
    </message>
    <message>
        <source>Exclui o registro corrente</source>
        <translation>Deletes the current record</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filter</translation>
    </message>
    <message>
        <source>Filtra os dados</source>
        <translation>Filters the data</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprime relatório de conferência</source>
        <translation>Prints the checking report</translation>
    </message>
    <message>
        <source>Permissões</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Listing </translation>
    </message>
    <message>
        <source>Filtro</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Critério de Seleção</source>
        <translation>Selection Criteria</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Classification</translation>
    </message>
    <message>
        <source>Campos disponíveis</source>
        <translation>Available fields</translation>
    </message>
    <message>
        <source>Operadores</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>Igual</source>
        <translation>Equal</translation>
    </message>
    <message>
        <source>Valor igual a</source>
        <translation>Value equal to</translation>
    </message>
    <message>
        <source>Diferente</source>
        <translation>Not equal</translation>
    </message>
    <message>
        <source>Diferente de</source>
        <translation>Not equal to</translation>
    </message>
    <message>
        <source>Menor</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>Menor que</source>
        <translation>Less than</translation>
    </message>
    <message>
        <source>Maior</source>
        <translation>Greater</translation>
    </message>
    <message>
        <source>Maior que</source>
        <translation>Greater than</translation>
    </message>
    <message>
        <source>Menor ou Igual</source>
        <translation>Less or Equal</translation>
    </message>
    <message>
        <source>Menor ou igual a</source>
        <translation>Less than or equal to</translation>
    </message>
    <message>
        <source>Maior ou Igual</source>
        <translation>Greater or Equal</translation>
    </message>
    <message>
        <source>Maior ou igual a</source>
        <translation>Greater than or equal to</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Período</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>E</source>
        <translation>AND</translation>
    </message>
    <message>
        <source>OU</source>
        <translation>OR</translation>
    </message>
    <message>
        <source>Abre Parênteses</source>
        <translation>Open parenthesis</translation>
    </message>
    <message>
        <source>Fecha Parênteses</source>
        <translation>Close parenthesis</translation>
    </message>
    <message>
        <source>Critério</source>
        <translation>Criteria</translation>
    </message>
    <message>
        <source>&amp;Limpar</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>&amp;Restaurar</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>&amp;Adiciona &gt;&gt;</source>
        <translation>&amp;Add &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; &amp;Remove</source>
        <translation>&lt;&lt; &amp;Remove</translation>
    </message>
    <message>
        <source>Decrescente</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>Classificar por</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Data Inválida!
<byte value="xd"/>Estilo válido : DD/MM/AAAA</source>
        <translation>Invalid date!
<byte value="xd"/>Valid format: DD/MM/YYYY</translation>
    </message>
    <message>
        <source>Selecione um campo disponível!</source>
        <translation>Select an available field!</translation>
    </message>
    <message>
        <source>Nenhum campo foi selecionado !</source>
        <translation>No field was selected!</translation>
    </message>
    <message>
        <source>Valor Inicial</source>
        <translation>Initial Value</translation>
    </message>
    <message>
        <source>Valor Final</source>
        <translation>Final Value</translation>
    </message>
    <message>
        <source>Erro no filtro!<byte value="xd"/>Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.<byte value="xd"/></source>
        <translation>Error in the filter!<byte value="xd"/>Check the SELECTION CRITERIA for errors.<byte value="xd"/></translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
    <message>
        <source>Título do Relatório</source>
        <translation>Report Title</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <source>Página:</source>
        <translation>Page:</translation>
    </message>
    <message>
        <source>NAVIR - Sistemas Corporativos</source>
        <translation>NAVIR - Sistemas Corporativos</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Search Mode:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Searches anywhere in the field</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Searches the start of the field</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Searches the end of the field</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starts</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>Error in the filter!</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Message Shown ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Technical Message ******</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Total:,0</source>
        <translation>Total:,0</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Posting Inconsistencies</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Navir - Sistemas Corporativos - RB</source>
        <translation>Navir - Sistemas Corporativos - RB</translation>
    </message>
    <message>
        <source>Emissão: </source>
        <translation>Issued: </translation>
    </message>
    <message>
        <source>Pag.: </source>
        <translation>Page: </translation>
    </message>
    <message>
        <source>.:: Informação ::.</source>
        <translation>.:: Information ::.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor numérico válido.</source>
        <translation>&apos;%1&apos; is not a valid number.</translation>
    </message>
    <message>
        <source>Adiciona DE PARA </source>
        <translation>Add FROM TO </translation>
    </message>
    <message>
        <source>DE</source>
        <translation>FROM</translation>
    </message>
    <message>
        <source>PARA</source>
        <translation>TO</translation>
    </message>
    <message>
        <source>Adicionar DE PARA </source>
        <translation>Add FROM TO </translation>
    </message>
    <message>
        <source>Natureza de operação não cadastrada.</source>
        <translation>Nature of operation not registered.</translation>
    </message>
    <message>
        <source>Código da situação tributárica ICMS não cadastrado.</source>
        <translation>ICMS tax situation code not registered.</translation>
    </message>
    <message>
        <source>Código da situação tributária IPI não cadastrado.</source>
        <translation>IPI tax situation code not registered.</translation>
    </message>
    <message>
        <source>Código da situação tributária PIS/Cofins não cadastrado.</source>
        <translation>PIS/COFINS tax situation code not registered.</translation>
    </message>
    <message>
        <source>Código da situação tributária IBS/CBS não cadastrado.</source>
        <translation>IBS/CBS tax situation code not registered.</translation>
    </message>
    <message>
        <source>Categoria Nota Entrada</source>
        <translation>Incoming Invoice Category</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>NF Serviços</source>
        <translation>Service Inv.</translation>
    </message>
    <message>
        <source>Livro Fiscal</source>
        <translation>Tax Book</translation>
    </message>
    <message>
        <source>Outras Trib.</source>
        <translation>Other Taxes</translation>
    </message>
    <message>
        <source>Transporte</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>NF Estoque</source>
        <translation>Stock Inv.</translation>
    </message>
    <message>
        <source>Ordem Compra</source>
        <translation>Purchase Order</translation>
    </message>
    <message>
        <source>Título</source>
        <translation>Payable</translation>
    </message>
    <message>
        <source>NF Devolução</source>
        <translation>Return Inv.</translation>
    </message>
    <message>
        <source>Imprime NF Dev.</source>
        <translation>Print Return Inv.</translation>
    </message>
    <message>
        <source>Empréstimo</source>
        <translation>Loan</translation>
    </message>
    <message>
        <source>ATENÇÃO! Para NFe de Estorno as opções &quot;Nota de Devolução&quot; e &quot;Solicitar Número de Boletim de Ocorrência&quot;, devem estar marcadas!</source>
        <translation>ATTENTION! For a reversal NF-e the options &quot;Return Invoices&quot; and &quot;Ask for the Police Report Number&quot; must be ticked!</translation>
    </message>
    <message>
        <source>Atenção! Tipo de Movimentação Estorno (Saída) não informado.<byte value="xd"/>Esse tipo de movimentação será utilizado para gerar o estorno do estoque, caso alguma Nota de Entrada com essa categoria seja cancelada.<byte value="xd"/>Aba Geral</source>
        <translation>Attention! Reversal movement type (exit) not entered.<byte value="xd"/>This movement type is used to reverse the stock when an incoming invoice of this category is cancelled.<byte value="xd"/>General tab</translation>
    </message>
    <message>
        <source>Atenção</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a Descrição do Meio de Pagamento na aba NF-e! Por favor, verifique!</source>
        <translation>Attention! When the SEFAZ means of payment is 99 - Other, the means of payment description must be entered on the NF-e tab. Please check!</translation>
    </message>
    <message>
        <source>Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser diferente de &quot;OUTROS&quot;! Por favor, verifique!</source>
        <translation>Attention! The means of payment description must have at least 2 characters and differ from &quot;OUTROS&quot;. Please check!</translation>
    </message>
    <message>
        <source>Atenção! A Descrição do Meio de Pagamento deverá ser diferente de &quot;OUTROS&quot;! Por favor, verifique!</source>
        <translation>Attention! The means of payment description must differ from &quot;OUTROS&quot;. Please check!</translation>
    </message>
    <message>
        <source>Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!</source>
        <translation>The category&apos;s cost object does not exist; check that it was entered correctly!</translation>
    </message>
    <message>
        <source>Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! </source>
        <translation>Freight cost object not allowed for this ledger account! Check the apportionment table! </translation>
    </message>
    <message>
        <source>Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! </source>
        <translation>Ledger account invalid or not visible in the Financial module! Set it up in the chart of accounts! </translation>
    </message>
    <message>
        <source>É necessário informar o Modelo do Documento na Guia EFD! </source>
        <translation>The document model must be entered on the EFD tab! </translation>
    </message>
    <message>
        <source>É necessário informar o Regime Especial! </source>
        <translation>The special regime must be entered! </translation>
    </message>
    <message>
        <source>É necessário informar o Motivo do Regime Especial! </source>
        <translation>The reason for the special regime must be entered! </translation>
    </message>
    <message>
        <source>Conta Contábil</source>
        <translation>Ledger Account</translation>
    </message>
    <message>
        <source>Empenho</source>
        <translation>Commitment</translation>
    </message>
    <message>
        <source>O campo &quot;%1&quot; aceita no máximo %2 caracteres; o valor informado tem %3. Corrija-o antes de gravar.</source>
        <translation>The field &quot;%1&quot; takes at most %2 characters; the value entered has %3. Correct it before saving.</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
    <message>
        <source>Código inválido: &quot;%1&quot; não é um número. Informe somente algarismos.</source>
        <translation>Invalid code: &quot;%1&quot; is not a number. Enter digits only.</translation>
    </message>
    <message>
        <source>Tipo de Movimentação não cadastrada ou não é do tipo Entrada!</source>
        <translation>Movement type not registered or not an entry type!</translation>
    </message>
    <message>
        <source>Espécie Título Inválida ou não Cadastrada no Sistema!</source>
        <translation>Bill type invalid or not registered in the system!</translation>
    </message>
    <message>
        <source>Empenho não encontrado!</source>
        <translation>Commitment not found!</translation>
    </message>
    <message>
        <source>Empenho não ativado!</source>
        <translation>Commitment not active!</translation>
    </message>
    <message>
        <source>Empenho deve ser do tipo Financeiro!</source>
        <translation>The commitment must be a financial one!</translation>
    </message>
    <message>
        <source>Empenho deve pertencer a um grupo &quot;Despesas&quot; ou &quot;Não Operacionais&quot;!</source>
        <translation>The commitment must belong to an &quot;Expenses&quot; or &quot;Non-operating&quot; group!</translation>
    </message>
    <message>
        <source>&quot;Objeto de Custo&quot; não encontrado!</source>
        <translation>&quot;Cost Object&quot; not found!</translation>
    </message>
    <message>
        <source>&quot;Objeto de Custo&quot; não ativado!</source>
        <translation>&quot;Cost Object&quot; not active!</translation>
    </message>
    <message>
        <source>Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída</source>
        <translation>Movement type not registered or its operation is not set up as an exit</translation>
    </message>
    <message>
        <source>Layout não Encontrado!</source>
        <translation>Layout not found!</translation>
    </message>
    <message>
        <source>Modalidade de Transporte não encontrada!</source>
        <translation>Transport mode not found!</translation>
    </message>
    <message>
        <source>Esclui</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Exclui</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Código DE deve ser informado.</source>
        <translation>The FROM code must be entered.</translation>
    </message>
    <message>
        <source>Código PARA deve ser informado.</source>
        <translation>The TO code must be entered.</translation>
    </message>
    <message>
        <source>O código DE %1 já tem um código PARA nesta lista da categoria. Cada código DE pode ser traduzido uma única vez: altere a linha existente.</source>
        <translation>The FROM code %1 already has a TO code in this list of the category. Each FROM code is translated once only: change the existing row.</translation>
    </message>
    <message>
        <source>Adiciona</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Modifica</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Deseja excluir o registro?</source>
        <translation>Delete the record?</translation>
    </message>
    <message>
        <source>O campo Finalidade deve ser informado!</source>
        <translation>The Purpose field must be entered!</translation>
    </message>
    <message>
        <source>Finalidade</source>
        <translation>Purpose</translation>
    </message>
    <message>
        <source>Finalidade não cadastrada.</source>
        <translation>Purpose not registered.</translation>
    </message>
    <message>
        <source>O campo Código Ajuste Doc. Fiscal deve ser informado!</source>
        <translation>The Tax Document Adjustment Code field must be entered!</translation>
    </message>
    <message>
        <source>Código Ajuste Doc. Fiscal</source>
        <translation>Tax Doc. Adjustment Code</translation>
    </message>
    <message>
        <source>O campo Código Ajuste Apuração ICMS deve ser informado!</source>
        <translation>The ICMS Assessment Adjustment Code field must be entered!</translation>
    </message>
    <message>
        <source>Código Ajuste Apuração ICMS</source>
        <translation>ICMS Assessment Adjustment Code</translation>
    </message>
    <message>
        <source>O campo Histórico ICMS deve ser informado!</source>
        <translation>The ICMS History field must be entered!</translation>
    </message>
    <message>
        <source>Histórico ICMS </source>
        <translation>ICMS history </translation>
    </message>
    <message>
        <source> não é válido.</source>
        <translation> is not valid.</translation>
    </message>
    <message>
        <source>Histórico ICMS</source>
        <translation>ICMS History</translation>
    </message>
    <message>
        <source>Para a finalidade &quot;Nota de Energia Elétrica&quot;, somente é permitido utilizar o Histórico ICMS do tipo &quot;Extra-Apuração.</source>
        <translation>For the purpose &quot;Electricity Invoice&quot; only an ICMS history of type &quot;Outside Assessment&quot; is allowed.</translation>
    </message>
    <message>
        <source>Atenção! já existe Ajustes cadastrado para a Finalidade, UF com Histórico ICMS para o mesmo &quot;Tipo&quot;, &quot;Extorno&quot; e &quot;Extra-Apuração&quot; informada.</source>
        <translation>Attention! Adjustments already exist for this purpose and UF with an ICMS history of the same &quot;Type&quot;, &quot;Reversal&quot; and &quot;Outside Assessment&quot;.</translation>
    </message>
    <message>
        <source>Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada.</source>
        <translation>Attention! Adjustments already exist for this purpose and UF.</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ajustes</source>
        <translation>Adjustments</translation>
    </message>
    <message>
        <source>Base de Crédito</source>
        <translation>Credit Basis</translation>
    </message>
    <message>
        <source>Situação Tributária</source>
        <translation>Tax Situation</translation>
    </message>
    <message>
        <source>Natureza Frete</source>
        <translation>Freight Nature</translation>
    </message>
    <message>
        <source>Código Histórico ICMS </source>
        <translation>ICMS history code </translation>
    </message>
    <message>
        <source>Detalhes Categoria Nota Entrada</source>
        <translation>Incoming Invoice Category Details</translation>
    </message>
    <message>
        <source>Pesquisar (F3)</source>
        <translation>Search (F3)</translation>
    </message>
    <message>
        <source>Ativa</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Tipo Movimentação</source>
        <translation>Movement Type</translation>
    </message>
    <message>
        <source>Objeto de Custo</source>
        <translation>Cost Object</translation>
    </message>
    <message>
        <source>Espécie Título</source>
        <translation>Bill Type</translation>
    </message>
    <message>
        <source>Geral</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Comportamento</source>
        <translation>Behaviour</translation>
    </message>
    <message>
        <source>Notas de Serviços</source>
        <translation>Service Invoices</translation>
    </message>
    <message>
        <source>Conhecimento de Transporte</source>
        <translation>Transport Document</translation>
    </message>
    <message>
        <source>Notas de Estoque e Aplicação Direta</source>
        <translation>Stock and Direct Use Invoices</translation>
    </message>
    <message>
        <source>Notas de Devolução</source>
        <translation>Return Invoices</translation>
    </message>
    <message>
        <source>Imprime Notas</source>
        <translation>Print Invoices</translation>
    </message>
    <message>
        <source>Controle Patrimonial</source>
        <translation>Asset Control</translation>
    </message>
    <message>
        <source>Notas de Complemento</source>
        <translation>Complementary Invoices</translation>
    </message>
    <message>
        <source>Nota de Crédito de CIAP</source>
        <translation>CIAP Credit Invoice</translation>
    </message>
    <message>
        <source>Nota Compra de Gado</source>
        <translation>Cattle Purchase Invoice</translation>
    </message>
    <message>
        <source>Obter Contas no Documento Referenciado</source>
        <translation>Take Accounts from the Referenced Document</translation>
    </message>
    <message>
        <source>Retorno Industrialização(Beneficiamento Externo) / Retorno de Armazenagem</source>
        <translation>Return from Industrialisation (External Processing) / Return from Storage</translation>
    </message>
    <message>
        <source>Realizar apontamento de Retorno por Nota de Remessa</source>
        <translation>Record Return by Shipment Invoice</translation>
    </message>
    <message>
        <source>Obrigatório informar Ordem de Compra</source>
        <translation>Purchase Order Required</translation>
    </message>
    <message>
        <source>Obrigatório infromar Contrato de Despesas</source>
        <translation>Expense Contract Required</translation>
    </message>
    <message>
        <source>NF-e de Produtor Rural</source>
        <translation>Rural Producer NF-e</translation>
    </message>
    <message>
        <source>Nota de Transferência de ICMS</source>
        <translation>ICMS Transfer Invoice</translation>
    </message>
    <message>
        <source>NF-e de Estorno</source>
        <translation>Reversal NF-e</translation>
    </message>
    <message>
        <source>Nota de Energia Elétrica</source>
        <translation>Electricity Invoice</translation>
    </message>
    <message>
        <source>Contabilizar somente na Liquidação do Título a Pagar</source>
        <translation>Post Only When the Payable Is Settled</translation>
    </message>
    <message>
        <source>Tipo Devolução</source>
        <translation>Return Type</translation>
    </message>
    <message>
        <source>Venda</source>
        <translation>Sale</translation>
    </message>
    <message>
        <source>Transferência</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Aquisição</source>
        <translation>Purchase</translation>
    </message>
    <message>
        <source>Retorno Conserto</source>
        <translation>Return from Repair</translation>
    </message>
    <message>
        <source>Título Pagar</source>
        <translation>Payable</translation>
    </message>
    <message>
        <source>Obrigatório</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>Não permitido lançamento</source>
        <translation>Not allowed</translation>
    </message>
    <message>
        <source>Indiferente</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>Finalidade Emissão</source>
        <translation>Issue Purpose</translation>
    </message>
    <message>
        <source>Complemento</source>
        <translation>Complement</translation>
    </message>
    <message>
        <source>Ajuste</source>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>Objeto Custo</source>
        <translation>Cost Object</translation>
    </message>
    <message>
        <source>Tipo de Movimentação  Estorno (Saída)</source>
        <translation>Reversal Movement Type (Exit)</translation>
    </message>
    <message>
        <source>Faturamento</source>
        <translation>Billing</translation>
    </message>
    <message>
        <source>Layout Impressão</source>
        <translation>Print Layout</translation>
    </message>
    <message>
        <source>Recuperação de Impostos</source>
        <translation>Tax Recovery</translation>
    </message>
    <message>
        <source>Diferencial de Alíquota</source>
        <translation>Rate Differential</translation>
    </message>
    <message>
        <source>Opções</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Parâmetros Fiscais</source>
        <translation>Tax Parameters</translation>
    </message>
    <message>
        <source>Frete</source>
        <translation>Freight</translation>
    </message>
    <message>
        <source>Outras</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Fiscal</source>
        <translation>Tax</translation>
    </message>
    <message>
        <source>Complemento do Documento de Transporte PIS / COFINS</source>
        <translation>Transport Document Complement PIS / COFINS</translation>
    </message>
    <message>
        <source>Incluir Escrituração ICMS e IPI</source>
        <translation>Include ICMS and IPI Bookkeeping</translation>
    </message>
    <message>
        <source>Isenção Valor Contábil</source>
        <translation>Book Value Exemption</translation>
    </message>
    <message>
        <source>Incluir Escrituração PIS/COFINS</source>
        <translation>Include PIS/COFINS Bookkeeping</translation>
    </message>
    <message>
        <source>Exibir &quot;Outras Tributações&quot;</source>
        <translation>Show &quot;Other Taxes&quot;</translation>
    </message>
    <message>
        <source>Calcula IRRF</source>
        <translation>Compute IRRF</translation>
    </message>
    <message>
        <source>Calcula CSLL</source>
        <translation>Compute CSLL</translation>
    </message>
    <message>
        <source>Ressarcimento ICMS-ST</source>
        <translation>ICMS-ST Refund</translation>
    </message>
    <message>
        <source>Meio Pagamento SEFAZ</source>
        <translation>SEFAZ Means of Payment</translation>
    </message>
    <message>
        <source>Descrição Meio Pagamento</source>
        <translation>Means of Payment Description</translation>
    </message>
    <message>
        <source>Previdência</source>
        <translation>Social Security</translation>
    </message>
    <message>
        <source>Permitir aquisição de Serviço de Transporte Interestadual (CT-e)</source>
        <translation>Allow Interstate Transport Services (CT-e)</translation>
    </message>
    <message>
        <source>Incluir</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Incluir Estado Permitido Aquisição de serviço de transporte Interestadual</source>
        <translation>Add a state allowed for interstate transport services</translation>
    </message>
    <message>
        <source>Excluir</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Exclui Estado Permitido Aquisição de serviço de transporte Interestadual</source>
        <translation>Removes a state allowed for interstate transport services</translation>
    </message>
    <message>
        <source>Modelo Documento</source>
        <translation>Document Model</translation>
    </message>
    <message>
        <source>Código Ajuste DIFAL</source>
        <translation>DIFAL Adjustment Code</translation>
    </message>
    <message>
        <source>Observação Livro Fiscal</source>
        <translation>Tax Book Note</translation>
    </message>
    <message>
        <source>Tabela de Ajustes por UF</source>
        <translation>Adjustments by UF</translation>
    </message>
    <message>
        <source>Incluir Tabela de Ajuste por UF</source>
        <translation>Add an adjustment by UF</translation>
    </message>
    <message>
        <source>Exclui Tabela de Ajuste por UF</source>
        <translation>Removes an adjustment by UF</translation>
    </message>
    <message>
        <source>Modalidade Transporte Padrão</source>
        <translation>Default Transport Mode</translation>
    </message>
    <message>
        <source>Modalidade Frete Padrão</source>
        <translation>Default Freight Mode</translation>
    </message>
    <message>
        <source>Incluir Descrição do Serviço nas Observações dos Títulos a Pagar </source>
        <translation>Include the Service Description in the Payables&apos; Notes </translation>
    </message>
    <message>
        <source>Não Atualiza Estoque</source>
        <translation>Does Not Update Stock</translation>
    </message>
    <message>
        <source>Utiliza quantidade de caixas / peças</source>
        <translation>Uses Box / Piece Quantities</translation>
    </message>
    <message>
        <source>Exibir Objeto de Custo/Empenho no Item da Nota</source>
        <translation>Show Cost Object/Commitment on the Invoice Item</translation>
    </message>
    <message>
        <source>Informar Equipamento</source>
        <translation>Enter Equipment</translation>
    </message>
    <message>
        <source>Validar Emissão Ordem Compra</source>
        <translation>Validate Purchase Order Issue</translation>
    </message>
    <message>
        <source>Lança Invoice</source>
        <translation>Enters Invoice</translation>
    </message>
    <message>
        <source>Utiliza Despesa Viagem</source>
        <translation>Uses Travel Expenses</translation>
    </message>
    <message>
        <source>Entrega Futura</source>
        <translation>Future Delivery</translation>
    </message>
    <message>
        <source>Solicitar Número de Boletim de Ocorrência</source>
        <translation>Ask for the Police Report Number</translation>
    </message>
    <message>
        <source>Informar Quantidade Auxiliar Movimentação do Estoque</source>
        <translation>Enter Auxiliary Stock Movement Quantity</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Comissão de Vendas</source>
        <translation>Validate Against Sales Commission Closing</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Comissão de Compra</source>
        <translation>Validate Against Purchase Commission Closing</translation>
    </message>
    <message>
        <source>Validar com Fechamento de Frete de Compra</source>
        <translation>Validate Against Purchase Freight Closing</translation>
    </message>
    <message>
        <source>NF-e transmitida fora do sistema</source>
        <translation>NF-e Sent Outside the System</translation>
    </message>
    <message>
        <source>Exige Ordem Compra Animais</source>
        <translation>Animal Purchase Order Required</translation>
    </message>
    <message>
        <source>Exige Documentos Referenciados</source>
        <translation>Referenced Documents Required</translation>
    </message>
    <message>
        <source>Permitir Relacionar Romaneio em mais que uma Nota</source>
        <translation>Allow a Packing List on More than One Invoice</translation>
    </message>
    <message>
        <source>Validar Lançamento Canhotos para Vistar/Aprovar Títulos</source>
        <translation>Validate Receipt Stubs Before Approving Payables</translation>
    </message>
    <message>
        <source>Alterar Documentos Referenciados</source>
        <translation>Change Referenced Documents</translation>
    </message>
    <message>
        <source>Possui Recepção Física de Produtos</source>
        <translation>Physical Reception of Products</translation>
    </message>
    <message>
        <source>Possui Recepção Física de Materiais </source>
        <translation>Physical Reception of Materials </translation>
    </message>
    <message>
        <source>Exige Ordem Abastecimento</source>
        <translation>Refuelling Order Required</translation>
    </message>
    <message>
        <source>Exige Ordem Serviço</source>
        <translation>Service Order Required</translation>
    </message>
    <message>
        <source>Manutenção Industrial</source>
        <translation>Industrial Maintenance</translation>
    </message>
    <message>
        <source>Frotas</source>
        <translation>Fleets</translation>
    </message>
    <message>
        <source>Importação</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Utiliza Potaria CAT Nº 108/2013</source>
        <translation>Uses Ordinance CAT No. 108/2013</translation>
    </message>
    <message>
        <source>Regime Especial Portaria CAT 108/2013</source>
        <translation>Special Regime Ordinance CAT 108/2013</translation>
    </message>
    <message>
        <source>Regime Especial</source>
        <translation>Special Regime</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>Sintegra</source>
        <translation>Sintegra</translation>
    </message>
    <message>
        <source>Registro 50 - Nota Fiscal Entrada</source>
        <translation>Record 50 - Incoming Invoice</translation>
    </message>
    <message>
        <source>Registro 51 - Contribuinte IPI</source>
        <translation>Record 51 - IPI Taxpayer</translation>
    </message>
    <message>
        <source>Registro 53 - Subistituição Tributária</source>
        <translation>Record 53 - Tax Substitution</translation>
    </message>
    <message>
        <source>Registro 54 - Mercadoria</source>
        <translation>Record 54 - Goods</translation>
    </message>
    <message>
        <source>Registro 55 - GNRE</source>
        <translation>Record 55 - GNRE</translation>
    </message>
    <message>
        <source>Registro 60 M - Dados do ECF</source>
        <translation>Record 60 M - ECF Data</translation>
    </message>
    <message>
        <source>Registro 60 A - Analítico do ECF</source>
        <translation>Record 60 A - ECF Analytical</translation>
    </message>
    <message>
        <source>Registro 60 I - Mercadorias do ECF</source>
        <translation>Record 60 I - ECF Goods</translation>
    </message>
    <message>
        <source>Registro 61 - Bilhetes e Passagens</source>
        <translation>Record 61 - Tickets and Fares</translation>
    </message>
    <message>
        <source>Registro 70 - Conhecimento Transporte</source>
        <translation>Record 70 - Transport Document</translation>
    </message>
    <message>
        <source>Registro 71 - Carga Transportada</source>
        <translation>Record 71 - Carried Cargo</translation>
    </message>
    <message>
        <source>Registro 74 - Inventário</source>
        <translation>Record 74 - Inventory</translation>
    </message>
    <message>
        <source>Registro 75 - Descrição da Mercadoria</source>
        <translation>Record 75 - Goods Description</translation>
    </message>
    <message>
        <source>Registro 76 - Comunicação / Telecomunicação</source>
        <translation>Record 76 - Communication / Telecommunication</translation>
    </message>
    <message>
        <source>Registro 77 - Comunicação / Telecomunicação</source>
        <translation>Record 77 - Communication / Telecommunication</translation>
    </message>
    <message>
        <source>Registro 88 - Entrada / Saída</source>
        <translation>Record 88 - Entry / Exit</translation>
    </message>
    <message>
        <source>Registro 88 ST - Entrada Gado</source>
        <translation>Record 88 ST - Cattle Entry</translation>
    </message>
    <message>
        <source>Registro 88 GRF</source>
        <translation>Record 88 GRF</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Ativo Permanente</source>
        <translation>Fixed Asset</translation>
    </message>
    <message>
        <source>Lenha / Serviços</source>
        <translation>Firewood / Services</translation>
    </message>
    <message>
        <source>Energia / Telecomunicação</source>
        <translation>Energy / Telecommunication</translation>
    </message>
    <message>
        <source>Comunicação</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Telecomunicação</source>
        <translation>Telecommunication</translation>
    </message>
    <message>
        <source>Importação XML</source>
        <translation>XML Import</translation>
    </message>
    <message>
        <source>Testar XML de NF-e...</source>
        <translation>Test an NF-e XML...</translation>
    </message>
    <message>
        <source>Mostra o que as listas DE PARA da categoria fazem com os códigos de uma NF-e do fornecedor</source>
        <translation>Shows what the category&apos;s FROM-TO lists do with the codes of a supplier&apos;s NF-e</translation>
    </message>
    <message>
        <source>Usuários</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>Utiliza Permissão Usuário</source>
        <translation>Uses User Permissions</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Esta categoria foi excluída por outro usuário depois que a lista foi lida. A lista foi atualizada.</source>
        <translation>Another user deleted this category after the list was read. The list has been refreshed.</translation>
    </message>
    <message>
        <source>Esta categoria foi alterada ou excluída por outro usuário depois de aberta. Os dados digitados continuam na tela; feche-a sem gravar e abra a categoria novamente para ver os dados atuais.</source>
        <translation>Another user changed or deleted this category after it was opened. The values you typed are still on screen; close it without saving and open the category again to see the current data.</translation>
    </message>
    <message>
        <source>com erro</source>
        <translation>with errors</translation>
    </message>
    <message>
        <source>traduzido</source>
        <translation>translated</translation>
    </message>
    <message>
        <source>falta tradução</source>
        <translation>translation missing</translation>
    </message>
    <message>
        <source>confere</source>
        <translation>matches</translation>
    </message>
    <message>
        <source>diverge</source>
        <translation>differs</translation>
    </message>
    <message>
        <source>não se aplica</source>
        <translation>not applicable</translation>
    </message>
    <message>
        <source>Itens totalmente traduzidos: %1 de %2</source>
        <translation>Items fully translated: %1 of %2</translation>
    </message>
    <message>
        <source>* sem tradução nesta categoria: o código fica como veio</source>
        <translation>* no translation in this category: the code stays as received</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Prévia da Importação XML</source>
        <translation>XML Import Preview</translation>
    </message>
    <message>
        <source>Imprimir a prévia</source>
        <translation>Print the preview</translation>
    </message>
    <message>
        <source>&amp;Traduz</source>
        <translation>&amp;Translate</translation>
    </message>
    <message>
        <source>Adicionar a tradução do código escolhido</source>
        <translation>Add the translation of the chosen code</translation>
    </message>
    <message>
        <source>NF-e</source>
        <translation>NF-e</translation>
    </message>
    <message>
        <source>Arquivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>Chave:</source>
        <translation>Key:</translation>
    </message>
    <message>
        <source>Número / série:</source>
        <translation>Number / series:</translation>
    </message>
    <message>
        <source>Emitente:</source>
        <translation>Issuer:</translation>
    </message>
    <message>
        <source>Natureza da operação:</source>
        <translation>Nature of operation:</translation>
    </message>
    <message>
        <source>Verificação</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Situação / motivo</source>
        <translation>Status / reason</translation>
    </message>
    <message>
        <source>&amp;Adicionar tradução deste código</source>
        <translation>&amp;Add a translation of this code</translation>
    </message>
    <message>
        <source>XML da NF-e do fornecedor</source>
        <translation>Supplier&apos;s NF-e XML</translation>
    </message>
    <message>
        <source>NF-e (*.xml);;Todos os arquivos (*)</source>
        <translation>NF-e (*.xml);;All files (*)</translation>
    </message>
    <message>
        <source>Arquivo recusado: </source>
        <translation>File refused: </translation>
    </message>
    <message>
        <source>Escolha um item para ver como cada código é traduzido.</source>
        <translation>Choose an item to see how each code is translated.</translation>
    </message>
    <message>
        <source>Item %1: %2 - %3 (NCM %4)</source>
        <translation>Item %1: %2 - %3 (NCM %4)</translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Prévia da NF-e </source>
        <translation>Preview of NF-e </translation>
    </message>
    <message>
        <source>Categoria: </source>
        <translation>Category: </translation>
    </message>
    <message>
        <source>Chave: </source>
        <translation>Key: </translation>
    </message>
    <message>
        <source>   Emissão: </source>
        <translation>   Issued: </translation>
    </message>
    <message>
        <source>Emitente: </source>
        <translation>Issuer: </translation>
    </message>
    <message>
        <source>Natureza da operação: </source>
        <translation>Nature of operation: </translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time differs greatly from the local computer.</translation>
    </message>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>Fundamentação Legal</source>
        <translation>Legal Basis</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Código SubItem</source>
        <translation>Sub-item Code</translation>
    </message>
    <message>
        <source>Código Histórico</source>
        <translation>History Code</translation>
    </message>
    <message>
        <source>Conta</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>O XML tem elementos aninhados em mais de %1 níveis; o arquivo foi recusado.</source>
        <translation>The XML nests elements more than %1 levels deep; the file was refused.</translation>
    </message>
    <message>
        <source>O XML traz uma declaração DTD (&lt;!DOCTYPE&gt;); uma NF-e não tem DTD e o arquivo foi recusado.</source>
        <translation>The XML has a DTD declaration (&lt;!DOCTYPE&gt;); an NF-e has no DTD and the file was refused.</translation>
    </message>
    <message>
        <source>O XML usa a entidade &quot;&amp;%1;&quot;, que não faz parte de uma NF-e; o arquivo foi recusado.</source>
        <translation>The XML uses the entity &quot;&amp;%1;&quot;, which is not part of an NF-e; the file was refused.</translation>
    </message>
    <message>
        <source>O arquivo não é um XML válido (linha %1, coluna %2: %3).</source>
        <translation>The file is not valid XML (line %1, column %2: %3).</translation>
    </message>
    <message>
        <source>O elemento &lt;%1&gt; (namespace &quot;%2&quot;) dentro de infNFe não pertence à NF-e; o arquivo foi recusado.</source>
        <translation>The element &lt;%1&gt; (namespace &quot;%2&quot;) inside infNFe does not belong to the NF-e; the file was refused.</translation>
    </message>
    <message>
        <source>O valor de &lt;%1&gt; traz o elemento &lt;%2&gt; dentro dele; um valor simples da NF-e só tem texto e o arquivo foi recusado.</source>
        <translation>The value of &lt;%1&gt; holds the element &lt;%2&gt;; a simple NF-e value has text only and the file was refused.</translation>
    </message>
    <message>
        <source>O arquivo XML está incompleto ou danificado: termina antes do fim do documento (linha %1, coluna %2).</source>
        <translation>The XML file is incomplete or damaged: it ends before the end of the document (line %1, column %2).</translation>
    </message>
    <message>
        <source>Número de item (nItem) inválido: &quot;%1&quot;.</source>
        <translation>Invalid item number (nItem): &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Item %1 repetido na NF-e.</source>
        <translation>Item %1 appears twice in the NF-e.</translation>
    </message>
    <message>
        <source>Item %1 sem CFOP.</source>
        <translation>Item %1 has no CFOP.</translation>
    </message>
    <message>
        <source>Item %1: CFOP &quot;%2&quot; inválido.</source>
        <translation>Item %1: invalid CFOP &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Item %1 sem grupo de ICMS.</source>
        <translation>Item %1 has no ICMS group.</translation>
    </message>
    <message>
        <source>Item %1: grupo %2 sem CST nem CSOSN.</source>
        <translation>Item %1: group %2 has neither CST nor CSOSN.</translation>
    </message>
    <message>
        <source>A NF-e não informa a versão do leiaute (infNFe/@versao); aceitas: 3.10 e 4.00.</source>
        <translation>The NF-e does not state its layout version (infNFe/@versao); accepted: 3.10 and 4.00.</translation>
    </message>
    <message>
        <source>Versão de leiaute da NF-e não suportada: &quot;%1&quot; (aceitas: 3.10 e 4.00).</source>
        <translation>NF-e layout version not supported: &quot;%1&quot; (accepted: 3.10 and 4.00).</translation>
    </message>
    <message>
        <source>A NF-e tem mais de %1 itens, o máximo do leiaute.</source>
        <translation>The NF-e has more than %1 items, the layout&apos;s maximum.</translation>
    </message>
    <message>
        <source>O elemento &lt;%1&gt; não está no namespace da NF-e (%2); encontrado: &quot;%3&quot;.</source>
        <translation>The element &lt;%1&gt; is not in the NF-e namespace (%2); found: &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>A NF-e traz mais de um elemento infNFe; só um é permitido e o arquivo foi recusado.</source>
        <translation>The NF-e has more than one infNFe element; only one is allowed and the file was refused.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e: falta o elemento infNFe.</source>
        <translation>The file is not an NF-e: the infNFe element is missing.</translation>
    </message>
    <message>
        <source>O arquivo tem %1, acima do limite de %2 para uma NF-e.</source>
        <translation>The file has %1, above the limit of %2 for an NF-e.</translation>
    </message>
    <message>
        <source>O arquivo está vazio; não é uma NF-e.</source>
        <translation>The file is empty; it is not an NF-e.</translation>
    </message>
    <message>
        <source>O arquivo não é um XML válido.</source>
        <translation>The file is not valid XML.</translation>
    </message>
    <message>
        <source>O nfeProc traz mais de um elemento NFe; só um é permitido e o arquivo foi recusado.</source>
        <translation>The nfeProc has more than one NFe element; only one is allowed and the file was refused.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e: o nfeProc não traz o elemento NFe.</source>
        <translation>The file is not an NF-e: the nfeProc has no NFe element.</translation>
    </message>
    <message>
        <source>O arquivo não é uma NF-e (elemento raiz &lt;%1&gt;).</source>
        <translation>The file is not an NF-e (root element &lt;%1&gt;).</translation>
    </message>
    <message>
        <source>A NF-e não tem itens (det).</source>
        <translation>The NF-e has no items (det).</translation>
    </message>
    <message>
        <source>Não foi possível abrir o arquivo &quot;%1&quot;: %2</source>
        <translation>Could not open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio</source>
        <translation>no translation in this category; the code stays as received</translation>
    </message>
    <message>
        <source> (a lista tem outras linhas para o mesmo código, que não valem: %1)</source>
        <translation> (the list has other rows for the same code, which do not apply: %1)</translation>
    </message>
    <message>
        <source>código &quot;%1&quot; não é numérico; não pode ser traduzido</source>
        <translation>code &quot;%1&quot; is not numeric; it cannot be translated</translation>
    </message>
    <message>
        <source>Modalidade do frete</source>
        <translation>Freight mode</translation>
    </message>
    <message>
        <source>A NF-e não informa a modalidade do frete.</source>
        <translation>The NF-e does not state the freight mode.</translation>
    </message>
    <message>
        <source>A categoria não tem modalidade de frete padrão.</source>
        <translation>The category has no default freight mode.</translation>
    </message>
    <message>
        <source>Meio de pagamento</source>
        <translation>Means of payment</translation>
    </message>
    <message>
        <source>A NF-e não informa o meio de pagamento.</source>
        <translation>The NF-e does not state the means of payment.</translation>
    </message>
    <message>
        <source>A categoria não tem meio de pagamento SEFAZ.</source>
        <translation>The category has no SEFAZ means of payment.</translation>
    </message>
    <message>
        <source>O meio de pagamento da NF-e (%1) é o da categoria (%2).</source>
        <translation>The NF-e&apos;s means of payment (%1) is the category&apos;s (%2).</translation>
    </message>
    <message>
        <source>A NF-e traz meio de pagamento %1, diferente do da categoria (%2).</source>
        <translation>The NF-e has means of payment %1, unlike the category&apos;s (%2).</translation>
    </message>
    <message>
        <source>CFOP de saída</source>
        <translation>Exit CFOP</translation>
    </message>
    <message>
        <source>Nenhum item fica com CFOP de saída.</source>
        <translation>No item keeps an exit CFOP.</translation>
    </message>
    <message>
        <source>%1 item(ns) com CFOP de saída sem tradução (itens %2): a entrada seria lançada com erro.</source>
        <translation>%1 item(s) with an untranslated exit CFOP (items %2): the entry would be booked wrongly.</translation>
    </message>
    <message>
        <source>Categoria %1 não encontrada.</source>
        <translation>Category %1 not found.</translation>
    </message>
    <message>
        <source>o item não traz CFOP</source>
        <translation>the item has no CFOP</translation>
    </message>
    <message>
        <source>; CFOP de saída numa entrada é erro de lançamento</source>
        <translation>; an exit CFOP on an entry is a booking error</translation>
    </message>
    <message>
        <source>o item não traz CST nem CSOSN de ICMS</source>
        <translation>the item has neither an ICMS CST nor a CSOSN</translation>
    </message>
    <message>
        <source>o item não traz IPI</source>
        <translation>the item has no IPI</translation>
    </message>
    <message>
        <source>o item não traz PIS</source>
        <translation>the item has no PIS</translation>
    </message>
    <message>
        <source>o item não traz COFINS</source>
        <translation>the item has no COFINS</translation>
    </message>
    <message>
        <source>CST/classificação IBS/CBS</source>
        <translation>IBS/CBS CST/classification</translation>
    </message>
    <message>
        <source>Crédito IBS/CBS</source>
        <translation>IBS/CBS credit</translation>
    </message>
    <message>
        <source>lista %1: %2 → %3</source>
        <translation>list %1: %2 → %3</translation>
    </message>
    <message>
        <source>por conta do remetente, CIF</source>
        <translation>paid by the sender, CIF</translation>
    </message>
    <message>
        <source>por conta do destinatário, FOB</source>
        <translation>paid by the recipient, FOB</translation>
    </message>
    <message>
        <source>por conta de terceiros</source>
        <translation>paid by a third party</translation>
    </message>
    <message>
        <source>transporte próprio do remetente</source>
        <translation>the sender&apos;s own transport</translation>
    </message>
    <message>
        <source>transporte próprio do destinatário</source>
        <translation>the recipient&apos;s own transport</translation>
    </message>
    <message>
        <source>sem transporte</source>
        <translation>no transport</translation>
    </message>
    <message>
        <source>A NF-e traz o frete na modalidade %1, a da categoria (&quot;%2&quot;).</source>
        <translation>The NF-e&apos;s freight mode is %1, the category&apos;s (&quot;%2&quot;).</translation>
    </message>
    <message>
        <source>A NF-e traz o frete na modalidade %1, que a categoria chama de &quot;%2&quot;; a categoria espera &quot;%3&quot;, modalidade %4.</source>
        <translation>The NF-e&apos;s freight mode is %1, which the category writes as &quot;%2&quot;; the category expects &quot;%3&quot;, mode %4.</translation>
    </message>
    <message>
        <source>Você não tem permissão para incluir categorias; por isso não pode copiá-las.</source>
        <translation>You are not allowed to add categories, so you cannot copy them.</translation>
    </message>
    <message>
        <source>Você não tem permissão para incluir categorias; por isso não pode importá-las.</source>
        <translation>You are not allowed to add categories, so you cannot import them.</translation>
    </message>
    <message>
        <source> (CÓPIA)</source>
        <translation> (COPY)</translation>
    </message>
    <message>
        <source>Exportar categoria</source>
        <translation>Export category</translation>
    </message>
    <message>
        <source>Categorias (*.json);;Todos os arquivos (*)</source>
        <translation>Categories (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>A categoria não foi exportada:</source>
        <translation>The category was not exported:</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <source>Categoria exportada para %1.</source>
        <translation>Category exported to %1.</translation>
    </message>
    <message>
        <source>Importar categorias</source>
        <translation>Import categories</translation>
    </message>
    <message>
        <source>Arquivo recusado, nada foi gravado:</source>
        <translation>File refused, nothing was written:</translation>
    </message>
    <message>
        <source>Substituir essas categorias pelas do arquivo? As listas delas serão trocadas pelas do arquivo.</source>
        <translation>Replace these categories with those of the file? Their lists will be replaced by the file's.</translation>
    </message>
    <message>
        <source>%1 - %2 (substituída)</source>
        <translation>%1 - %2 (replaced)</translation>
    </message>
    <message>
        <source>%1 - %2 (nova)</source>
        <translation>%1 - %2 (new)</translation>
    </message>
    <message>
        <source>Categorias importadas:</source>
        <translation>Categories imported:</translation>
    </message>
    <message>
        <source>Cópia da categoria %1 - %2. As listas DE-PARA, os ajustes da EFD, os estados, o complemento do transporte e os usuários dela serão copiados quando esta categoria for gravada.</source>
        <translation>Copy of category %1 - %2. Its FROM-TO lists, EFD adjustments, states, transport complement and users will be copied when this category is saved.</translation>
    </message>
    <message>
        <source>tipo de movimentação</source>
        <translation>movement type</translation>
    </message>
    <message>
        <source>conta contábil</source>
        <translation>account</translation>
    </message>
    <message>
        <source>objeto de custo</source>
        <translation>cost object</translation>
    </message>
    <message>
        <source>espécie de título</source>
        <translation>title species</translation>
    </message>
    <message>
        <source>tipo de movimentação de cancelamento</source>
        <translation>cancellation movement type</translation>
    </message>
    <message>
        <source>empenho do frete</source>
        <translation>freight commitment</translation>
    </message>
    <message>
        <source>objeto de custo do frete</source>
        <translation>freight cost object</translation>
    </message>
    <message>
        <source>layout de nota fiscal</source>
        <translation>invoice layout</translation>
    </message>
    <message>
        <source>meio de pagamento da NF-e</source>
        <translation>NF-e means of payment</translation>
    </message>
    <message>
        <source>indicador de aquisição (previdência)</source>
        <translation>acquisition indicator (social security)</translation>
    </message>
    <message>
        <source>modelo de documento da EFD</source>
        <translation>EFD document model</translation>
    </message>
    <message>
        <source>modalidade de transporte</source>
        <translation>transport mode</translation>
    </message>
    <message>
        <source>modalidade do frete</source>
        <translation>freight modality</translation>
    </message>
    <message>
        <source>motivo de desoneração do ICMS</source>
        <translation>ICMS relief reason</translation>
    </message>
    <message>
        <source>CFOP</source>
        <translation>CFOP</translation>
    </message>
    <message>
        <source>CST de ICMS</source>
        <translation>ICMS CST</translation>
    </message>
    <message>
        <source>CST de IPI</source>
        <translation>IPI CST</translation>
    </message>
    <message>
        <source>CST de PIS/COFINS</source>
        <translation>PIS/COFINS CST</translation>
    </message>
    <message>
        <source>CST de IBS/CBS</source>
        <translation>IBS/CBS CST</translation>
    </message>
    <message>
        <source>classificação tributária de IBS/CBS</source>
        <translation>IBS/CBS tax classification</translation>
    </message>
    <message>
        <source>crédito de IBS/CBS</source>
        <translation>IBS/CBS credit</translation>
    </message>
    <message>
        <source>histórico de ICMS</source>
        <translation>ICMS history</translation>
    </message>
    <message>
        <source>finalidade de ajuste da EFD</source>
        <translation>EFD adjustment purpose</translation>
    </message>
    <message>
        <source>estado</source>
        <translation>state</translation>
    </message>
    <message>
        <source>base de crédito de PIS/COFINS</source>
        <translation>PIS/COFINS credit base</translation>
    </message>
    <message>
        <source>natureza do frete</source>
        <translation>freight nature</translation>
    </message>
    <message>
        <source>usuário</source>
        <translation>user</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 de chave %3 sem cadastro; nada foi exportado.</source>
        <translation>Category &quot;%1&quot;: %2 of key %3 has no record; nothing was exported.</translation>
    </message>
    <message>
        <source>%1: campo obrigatório sem valor.</source>
        <translation>%1: required field without a value.</translation>
    </message>
    <message>
        <source>%1: deve ser um número.</source>
        <translation>%1: must be a number.</translation>
    </message>
    <message>
        <source>%1: deve ser um número inteiro de até %2 dígitos.</source>
        <translation>%1: must be a whole number of up to %2 digits.</translation>
    </message>
    <message>
        <source>%1: deve ser um texto.</source>
        <translation>%1: must be a text.</translation>
    </message>
    <message>
        <source>%1: texto de %2 caracteres; o máximo é %3.</source>
        <translation>%1: text of %2 characters; the maximum is %3.</translation>
    </message>
    <message>
        <source>%1: campo desconhecido &quot;%2&quot;.</source>
        <translation>%1: unknown field &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>O arquivo tem %1 bytes; o máximo aceito é %2.</source>
        <translation>The file has %1 bytes; at most %2 are accepted.</translation>
    </message>
    <message>
        <source>O arquivo não é um JSON válido: %1 (posição %2).</source>
        <translation>The file is not valid JSON: %1 (position %2).</translation>
    </message>
    <message>
        <source>O arquivo não é de categorias de nota de entrada: falta o objeto principal.</source>
        <translation>The file is not one of incoming-invoice categories: its main object is missing.</translation>
    </message>
    <message>
        <source>O arquivo não é de categorias de nota de entrada (o campo &quot;formato&quot; deve ser &quot;%1&quot;).</source>
        <translation>The file is not one of incoming-invoice categories (the field &quot;formato&quot; must be &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>Versão do arquivo não suportada: este programa lê a versão %1.</source>
        <translation>File version not supported: this program reads version %1.</translation>
    </message>
    <message>
        <source>O campo &quot;categorias&quot; deve ser uma lista.</source>
        <translation>The field &quot;categorias&quot; must be a list.</translation>
    </message>
    <message>
        <source>campo desconhecido &quot;%1&quot;.</source>
        <translation>unknown field &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>O arquivo não traz nenhuma categoria.</source>
        <translation>The file holds no category.</translation>
    </message>
    <message>
        <source>%1: deve ser um objeto.</source>
        <translation>%1: must be an object.</translation>
    </message>
    <message>
        <source>%1.categoria: deve ser um objeto.</source>
        <translation>%1.categoria: must be an object.</translation>
    </message>
    <message>
        <source>A categoria &quot;%1&quot; aparece mais de uma vez no arquivo.</source>
        <translation>The category &quot;%1&quot; appears more than once in the file.</translation>
    </message>
    <message>
        <source>%1: deve ser uma lista.</source>
        <translation>%1: must be a list.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 %3 não existe neste banco de dados.</source>
        <translation>Category &quot;%1&quot;: %2 %3 does not exist in this database.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: %2 %3 corresponde a mais de um cadastro neste banco de dados.</source>
        <translation>Category &quot;%1&quot;: %2 %3 matches more than one record in this database.</translation>
    </message>
    <message>
        <source>Categoria &quot;%1&quot;: há %2 categorias com essa descrição neste banco de dados; nenhuma é substituída.</source>
        <translation>Category &quot;%1&quot;: this database has %2 categories with that description; none is replaced.</translation>
    </message>
    <message>
        <source>A categoria &quot;%1&quot; já existe neste banco de dados (chave %2).</source>
        <translation>The category &quot;%1&quot; already exists in this database (key %2).</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>Could not read the file %1: %2</translation>
    </message>
    <message>
        <source>O arquivo %1 passa de %2 bytes; não foi lido.</source>
        <translation>The file %1 exceeds %2 bytes; it was not read.</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Imprimir o histórico</source>
        <translation>Print the history</translation>
    </message>
    <message>
        <source>De:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>Até:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Usuário:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Data/Hora</source>
        <translation>Date/Time</translation>
    </message>
    <message>
        <source>Estação</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>Ação</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Alterações</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>inclusão</source>
        <translation>added</translation>
    </message>
    <message>
        <source>exclusão</source>
        <translation>deleted</translation>
    </message>
    <message>
        <source>alteração</source>
        <translation>changed</translation>
    </message>
    <message>
        <source>(vazio)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>marcado</source>
        <translation>ticked</translation>
    </message>
    <message>
        <source>desmarcado</source>
        <translation>not ticked</translation>
    </message>
    <message>
        <source>(todos)</source>
        <translation>(all)</translation>
    </message>
    <message>
        <source>&amp;Histórico</source>
        <translation>&amp;History</translation>
    </message>
    <message>
        <source>Histórico de alterações da categoria</source>
        <translation>History of the category's changes</translation>
    </message>
    <message>
        <source>Ajustes EFD</source>
        <translation>EFD adjustments</translation>
    </message>
    <message>
        <source>Base Crédito</source>
        <translation>Credit basis</translation>
    </message>
    <message>
        <source>CFOP De</source>
        <translation>CFOP from</translation>
    </message>
    <message>
        <source>CFOP Para</source>
        <translation>CFOP to</translation>
    </message>
    <message>
        <source>CST IBS/CBS De</source>
        <translation>CST IBS/CBS from</translation>
    </message>
    <message>
        <source>CST IBS/CBS Para</source>
        <translation>CST IBS/CBS to</translation>
    </message>
    <message>
        <source>CST ICMS De</source>
        <translation>CST ICMS from</translation>
    </message>
    <message>
        <source>CST ICMS Para</source>
        <translation>CST ICMS to</translation>
    </message>
    <message>
        <source>CST IPI De</source>
        <translation>CST IPI from</translation>
    </message>
    <message>
        <source>CST IPI Para</source>
        <translation>CST IPI to</translation>
    </message>
    <message>
        <source>CST PIS/COFINS</source>
        <translation>CST PIS/COFINS</translation>
    </message>
    <message>
        <source>CST PIS/COFINS De</source>
        <translation>CST PIS/COFINS from</translation>
    </message>
    <message>
        <source>CST PIS/COFINS Para</source>
        <translation>CST PIS/COFINS to</translation>
    </message>
    <message>
        <source>Classificação De</source>
        <translation>Classification from</translation>
    </message>
    <message>
        <source>Classificação Para</source>
        <translation>Classification to</translation>
    </message>
    <message>
        <source>Complemento Transporte</source>
        <translation>Transport complement</translation>
    </message>
    <message>
        <source>Contabilizar</source>
        <translation>Post to accounting</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Credit</translation>
    </message>
    <message>
        <source>Crédito ICMS Ativo Permanente</source>
        <translation>ICMS credit on fixed assets</translation>
    </message>
    <message>
        <source>DE-PARA CFOP</source>
        <translation>FROM-TO CFOP</translation>
    </message>
    <message>
        <source>DE-PARA CST IBS/CBS</source>
        <translation>FROM-TO CST IBS/CBS</translation>
    </message>
    <message>
        <source>DE-PARA CST ICMS</source>
        <translation>FROM-TO CST ICMS</translation>
    </message>
    <message>
        <source>DE-PARA CST IPI</source>
        <translation>FROM-TO CST IPI</translation>
    </message>
    <message>
        <source>DE-PARA CST PIS/COFINS</source>
        <translation>FROM-TO CST PIS/COFINS</translation>
    </message>
    <message>
        <source>Exceções por UF</source>
        <translation>Exceptions by state</translation>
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
        <translation>ICMS relief reason</translation>
    </message>
    <message>
        <source>Obrigatório Título a Pagar</source>
        <translation>Payable title required</translation>
    </message>
    <message>
        <source>Operação Controle Patrimonial</source>
        <translation>Asset control operation</translation>
    </message>
    <message>
        <source>Solicita Número Recepção</source>
        <translation>Asks for the reception number</translation>
    </message>
    <message>
        <source>Tipo Movimentação Cancelamento</source>
        <translation>Cancellation movement type</translation>
    </message>
    <message>
        <source>Tipo Ordem Serviço</source>
        <translation>Service order type</translation>
    </message>
    <message>
        <source>Tipo Registro 54</source>
        <translation>Record 54 type</translation>
    </message>
    <message>
        <source>Tipo Registro 75</source>
        <translation>Record 75 type</translation>
    </message>
    <message>
        <source>Tipo Registro 76</source>
        <translation>Record 76 type</translation>
    </message>
    <message>
        <source>Tipo Registro 77</source>
        <translation>Record 77 type</translation>
    </message>
    <message>
        <source>Tipo Registro 88</source>
        <translation>Record 88 type</translation>
    </message>
    <message>
        <source>UF</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Utiliza Permissão por Usuário</source>
        <translation>Uses permissions by user</translation>
    </message>
</context>
<context>
    <name>TF_AdicionaDEPARA</name>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
    <message>
        <source>A classificação tributária do IBS/CBS tem 6 algarismos; &quot;%1&quot; tem %2.</source>
        <translation>The IBS/CBS tax classification has 6 digits; &quot;%1&quot; has %2.</translation>
    </message>
    <message>
        <source>A classificação tributária do IBS/CBS tem só algarismos; &quot;%1&quot; tem letras ou outros sinais.</source>
        <translation>The IBS/CBS tax classification has digits only; &quot;%1&quot; has letters or other signs.</translation>
    </message>
    <message>
        <source>DE (CST)</source>
        <translation>FROM (CST)</translation>
    </message>
    <message>
        <source>PARA (CST)</source>
        <translation>TO (CST)</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Classification</translation>
    </message>
    <message>
        <source>qualquer</source>
        <translation>any</translation>
    </message>
    <message>
        <source>a do fornecedor</source>
        <translation>the supplier&apos;s</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Credit</translation>
    </message>
    <message>
        <source>Credita o imposto destacado</source>
        <translation>Credits the tax shown</translation>
    </message>
    <message>
        <source>Sem crédito</source>
        <translation>No credit</translation>
    </message>
    <message>
        <source>Só crédito presumido</source>
        <translation>Presumed credit only</translation>
    </message>
    <message>
        <source>vazia: qualquer classificação do CST</source>
        <translation>empty: any classification of the CST</translation>
    </message>
    <message>
        <source>vazia: a classificação do fornecedor</source>
        <translation>empty: the supplier&apos;s classification</translation>
    </message>
    <message>
        <source>Classificação tributária do IBS/CBS não cadastrada.</source>
        <translation>IBS/CBS tax classification not registered.</translation>
    </message>
    <message>
        <source>A classificação tributária %1 é do CST %2, não do CST %3.</source>
        <translation>Tax classification %1 belongs to CST %2, not to CST %3.</translation>
    </message>
</context>
<context>
    <name>TF_Categoria_Nota_Entrada</name>
    <message>
        <source>NF-e &amp;Rec.</source>
        <translation>&amp;Received</translation>
    </message>
    <message>
        <source>NF-e Recebidas...</source>
        <translation>Received NF-e...</translation>
    </message>
    <message>
        <source>Su&amp;gere</source>
        <translation>Su&amp;ggest</translation>
    </message>
    <message>
        <source>Sugerir categoria para NF-e...</source>
        <translation>Suggest a category for an NF-e...</translation>
    </message>
    <message>
        <source>&amp;Copiar</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Nova categoria copiada da categoria atual, com todas as suas listas</source>
        <translation>New category copied from the current one, with all its lists</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>Grava a categoria atual, com todas as suas listas, num arquivo JSON</source>
        <translation>Writes the current category, with all its lists, to a JSON file</translation>
    </message>
    <message>
        <source>I&amp;mportar</source>
        <translation>I&amp;mport</translation>
    </message>
    <message>
        <source>Lê categorias de um arquivo JSON para este banco de dados</source>
        <translation>Reads categories from a JSON file into this database</translation>
    </message>
    <message>
        <source>E&amp;xportar...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <source>I&amp;mportar...</source>
        <translation>I&amp;mport...</translation>
    </message>
    <message>
        <source>Histórico de alterações...</source>
        <translation>History of changes...</translation>
    </message>
</context>
<context>
    <name>TF_Categoria_Nota_Entrada_Detalhe</name>
    <message>
        <source>DE</source>
        <translation>FROM</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Classification</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>PARA</source>
        <translation>TO</translation>
    </message>
    <message>
        <source>Crédito</source>
        <translation>Credit</translation>
    </message>
    <message>
        <source>O crédito deve ser informado.</source>
        <translation>The credit must be entered.</translation>
    </message>
</context>
<context>
    <name>TF_OcorrenciasNFe</name>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Código %1 (%2)</source>
        <translation>Code %1 (%2)</translation>
    </message>
    <message>
        <source>%1 %2 sem tradução: %3 item(ns) em %4 arquivo(s).</source>
        <translation>%1 %2 without translation: %3 item(s) in %4 file(s).</translation>
    </message>
    <message>
        <source>Mostrando as primeiras %1 ocorrências.</source>
        <translation>Showing the first %1 occurrences.</translation>
    </message>
</context>
<context>
    <name>TF_PreviaNFe</name>
    <message>
        <source>sem crédito</source>
        <translation>no credit</translation>
    </message>
    <message>
        <source>destacado</source>
        <translation>shown</translation>
    </message>
    <message>
        <source>presumido</source>
        <translation>presumed</translation>
    </message>
    <message>
        <source>%1: IBS %2 · CBS %3</source>
        <translation>%1: IBS %2 · CBS %3</translation>
    </message>
    <message>
        <source>Crédito IBS: R$ %1   CBS: R$ %2   ICMS do Simples Nacional: R$ %3</source>
        <translation>IBS credit: R$ %1   CBS: R$ %2   Simples Nacional ICMS: R$ %3</translation>
    </message>
    <message>
        <source>CST/classificação IBS/CBS: %1   Crédito: %2</source>
        <translation>IBS/CBS CST/classification: %1   Credit: %2</translation>
    </message>
</context>
<context>
    <name>TF_ResumoNFe</name>
    <message>
        <source>Resumo da Importação XML</source>
        <translation>XML Import Summary</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o resumo</source>
        <translation>Print the summary</translation>
    </message>
    <message>
        <source>&amp;Traduz</source>
        <translation>&amp;Translate</translation>
    </message>
    <message>
        <source>Adicionar a tradução do código escolhido</source>
        <translation>Add the translation of the chosen code</translation>
    </message>
    <message>
        <source>&amp;Relê</source>
        <translation>&amp;Reread</translation>
    </message>
    <message>
        <source>Ler os arquivos de novo</source>
        <translation>Read the files again</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>Arquivos:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>Tradução:</source>
        <translation>Translation:</translation>
    </message>
    <message>
        <source>Códigos sem tradução nesta categoria (duplo clique: arquivos e itens)</source>
        <translation>Codes this category does not translate (double click: files and items)</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Itens</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>Arquivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Primeiras ocorrências (arquivo: item)</source>
        <translation>First occurrences (file: item)</translation>
    </message>
    <message>
        <source>&amp;Adicionar tradução deste código</source>
        <translation>&amp;Add a translation of this code</translation>
    </message>
    <message>
        <source>Arquivos recusados</source>
        <translation>Refused files</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>XML das NF-e do fornecedor (um ou mais arquivos, ou uma pasta)</source>
        <translation>The supplier&apos;s NF-e XML (one or more files, or a folder)</translation>
    </message>
    <message>
        <source>NF-e (*.xml);;Todos os arquivos (*)</source>
        <translation>NF-e (*.xml);;All files (*)</translation>
    </message>
    <message>
        <source>Ler a pasta inteira</source>
        <translation>Read the whole folder</translation>
    </message>
    <message>
        <source>Lê todos os arquivos .xml da pasta mostrada e das suas subpastas</source>
        <translation>Reads every .xml file of the folder shown and of its subfolders</translation>
    </message>
    <message>
        <source>Lendo os arquivos de NF-e...</source>
        <translation>Reading the NF-e files...</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Lendo os arquivos de NF-e... %1 de %2</source>
        <translation>Reading the NF-e files... %1 of %2</translation>
    </message>
    <message>
        <source>%1 lido(s), %2 recusado(s), de %3</source>
        <translation>%1 read, %2 refused, of %3</translation>
    </message>
    <message>
        <source>Itens totalmente traduzidos: %1 de %2 (%3)</source>
        <translation>Items fully translated: %1 of %2 (%3)</translation>
    </message>
    <message>
        <source>Leitura cancelada: o resumo mostra os %1 arquivo(s) lidos antes do cancelamento, de %2.</source>
        <translation>Reading cancelled: the summary shows the %1 file(s) read before cancelling, of %2.</translation>
    </message>
    <message>
        <source>Duplo clique: todos os arquivos e itens mostrados</source>
        <translation>Double click: every file and item shown</translation>
    </message>
    <message>
        <source>não numérico</source>
        <translation>not numeric</translation>
    </message>
    <message>
        <source>traduzido agora</source>
        <translation>translated now</translation>
    </message>
    <message>
        <source>O código não é numérico e não pode ser traduzido: corrija-o com o fornecedor.</source>
        <translation>The code is not numeric and cannot be translated: have the supplier correct it.</translation>
    </message>
    <message>
        <source>A categoria já traduz este código.</source>
        <translation>The category already translates this code.</translation>
    </message>
    <message>
        <source>Traduz</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>Adicionar a tradução de %1 à lista %2</source>
        <translation>Add the translation of %1 to the list %2</translation>
    </message>
    <message>
        <source>Categoria: </source>
        <translation>Category: </translation>
    </message>
    <message>
        <source>Arquivos: </source>
        <translation>Files: </translation>
    </message>
    <message>
        <source>sem tradução</source>
        <translation>not translated</translation>
    </message>
    <message>
        <source>arquivo recusado</source>
        <translation>file refused</translation>
    </message>
    <message>
        <source>Ignorados:</source>
        <translation>Skipped:</translation>
    </message>
    <message>
        <source>%1 arquivo(s) da pasta sem a extensão .xml (como o PDF da DANFE), não lidos</source>
        <translation>%1 file(s) in the folder without the .xml extension (such as the DANFE PDF), not read</translation>
    </message>
    <message>
        <source>Primeiras ocorrências (arquivo: item): </source>
        <translation>First occurrences (file: item): </translation>
    </message>
</context>
<context>
    <name>TF_SugestaoNFe</name>
    <message>
        <source>Categorias inativas não consideradas: %1</source>
        <translation>Inactive categories left out: %1</translation>
    </message>
    <message>
        <source>Sugestão de Categoria para NF-e</source>
        <translation>Category Suggestion for an NF-e</translation>
    </message>
    <message>
        <source>Arquivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Chave:</source>
        <translation>Key:</translation>
    </message>
    <message>
        <source>Emitente:</source>
        <translation>Issuer:</translation>
    </message>
    <message>
        <source>Posição</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Códigos traduzidos</source>
        <translation>Codes translated</translation>
    </message>
    <message>
        <source>% traduzido</source>
        <translation>% translated</translation>
    </message>
    <message>
        <source>Itens traduzidos</source>
        <translation>Items translated</translation>
    </message>
    <message>
        <source>Verificações que conferem</source>
        <translation>Checks passed</translation>
    </message>
    <message>
        <source>Arquivo recusado: </source>
        <translation>File refused: </translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Categoria %1 - %2: traduz %3 de %4 códigos da NF-e (%5).</source>
        <translation>Category %1 - %2: translates %3 of the NF-e&apos;s %4 codes (%5).</translation>
    </message>
    <message>
        <source>confere</source>
        <translation>matches</translation>
    </message>
    <message>
        <source>diverge</source>
        <translation>differs</translation>
    </message>
    <message>
        <source>não se aplica</source>
        <translation>not applicable</translation>
    </message>
</context>
<context>
    <name>navir-dbtool</name>
    <message>
        <source>arquivo recusado, nada foi gravado:</source>
        <translation>file refused, nothing was saved:</translation>
    </message>
    <message>
        <source>O arquivo não está em UTF-8: foi lido como Windows-1252 (o que uma planilha grava como CSV).</source>
        <translation>The file is not UTF-8: it was read as Windows-1252 (what a spreadsheet saves as CSV).</translation>
    </message>
    <message>
        <source>erro: não foi possível gravar o resultado na saída padrão (%1); o resultado está incompleto.</source>
        <translation>error: the results could not be written to standard output (%1); they are incomplete.</translation>
    </message>
</context>
<context>
    <name>nfe::IbsCbs</name>
    <message>
        <source>; a NF-e não traz crédito presumido (gCredPresOper) neste item</source>
        <translation>; the NF-e has no presumed credit (gCredPresOper) on this item</translation>
    </message>
    <message>
        <source>credita o imposto destacado</source>
        <translation>credits the tax shown</translation>
    </message>
    <message>
        <source>só crédito presumido</source>
        <translation>presumed credit only</translation>
    </message>
    <message>
        <source>sem crédito</source>
        <translation>no credit</translation>
    </message>
    <message>
        <source>o item não traz o grupo IBSCBS</source>
        <translation>the item has no IBSCBS group</translation>
    </message>
    <message>
        <source>o grupo IBSCBS do item tem erros (CST &quot;%1&quot;, classificação &quot;%2&quot;); não é traduzido nem dá crédito</source>
        <translation>the item&apos;s IBSCBS group has errors (CST &quot;%1&quot;, classification &quot;%2&quot;); it is neither translated nor credited</translation>
    </message>
    <message>
        <source>classificação exata %1</source>
        <translation>exact classification %1</translation>
    </message>
    <message>
        <source>CST %1 (qualquer classificação)</source>
        <translation>CST %1 (any classification)</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio; CST %1 fora da tabela de CST do IBS/CBS: sem crédito</source>
        <translation>no translation in this category; the code stays as received; CST %1 is not in the IBS/CBS CST table: no credit</translation>
    </message>
    <message>
        <source>sem tradução nesta categoria; o código fica como veio; crédito pelo padrão da tabela de CST (%1): %2</source>
        <translation>no translation in this category; the code stays as received; credit by the CST table&apos;s default (%1): %2</translation>
    </message>
    <message>
        <source> (a lista tem outras linhas para o mesmo código, que não valem: %1)</source>
        <translation> (the list has other rows for the same code, which do not apply: %1)</translation>
    </message>
    <message>
        <source>Finalidade da NF-e</source>
        <translation>NF-e purpose</translation>
    </message>
    <message>
        <source>NF-e de crédito (finNFe 5): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.</source>
        <translation>Credit NF-e (finNFe 5): it adjusts IBS/CBS amounts of another NF-e and is not booked as a purchase.</translation>
    </message>
    <message>
        <source>NF-e de débito (finNFe 6): ajusta valores de IBS/CBS de outra NF-e e não é lançada como uma compra.</source>
        <translation>Debit NF-e (finNFe 6): it adjusts IBS/CBS amounts of another NF-e and is not booked as a purchase.</translation>
    </message>
    <message>
        <source>NF-e de devolução (finNFe 4) numa categoria de devolução.</source>
        <translation>Return NF-e (finNFe 4) in a return category.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução (finNFe 4) e a categoria não é de devolução.</source>
        <translation>The NF-e is a return (finNFe 4) and the category is not a return one.</translation>
    </message>
    <message>
        <source>devolução</source>
        <translation>return</translation>
    </message>
    <message>
        <source>não é de devolução</source>
        <translation>not a return</translation>
    </message>
    <message>
        <source>Tipo da NF-e</source>
        <translation>NF-e type</translation>
    </message>
    <message>
        <source>A NF-e do fornecedor é uma nota de entrada (tpNF 0): ele a emitiu para a entrada dele, não como venda; confira antes de lançá-la.</source>
        <translation>The supplier&apos;s NF-e is an entry invoice (tpNF 0): they issued it for their own entry, not as a sale; check it before booking it.</translation>
    </message>
    <message>
        <source>Totais IBS/CBS</source>
        <translation>IBS/CBS totals</translation>
    </message>
    <message>
        <source>Os itens trazem IBS/CBS e a NF-e não traz o total (IBSCBSTot).</source>
        <translation>The items carry IBS/CBS and the NF-e has no total (IBSCBSTot).</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 dos itens %2, no total %3</source>
        <translation>%1 of the items %2, in the total %3</translation>
    </message>
    <message>
        <source>Os valores de IBS (%1) e CBS (%2) dos itens somam o total da NF-e (IBSCBSTot).</source>
        <translation>The items&apos; IBS (%1) and CBS (%2) amounts add up to the NF-e total (IBSCBSTot).</translation>
    </message>
    <message>
        <source>Os valores dos itens não somam o total IBSCBSTot: %1.</source>
        <translation>The items&apos; amounts do not add up to the IBSCBSTot total: %1.</translation>
    </message>
    <message>
        <source>lista CST IBS/CBS, %1: %2 → %3; %4</source>
        <translation>IBS/CBS CST list, %1: %2 → %3; %4</translation>
    </message>
</context>
<context>
    <name>nfe::Reforma</name>
    <message>
        <source>o valor %1/%2 &quot;%3&quot; não é um número decimal</source>
        <translation>the value %1/%2 &quot;%3&quot; is not a decimal number</translation>
    </message>
    <message>
        <source>o grupo IBSCBS aparece mais de uma vez</source>
        <translation>the IBSCBS group appears more than once</translation>
    </message>
    <message>
        <source>o elemento IBSCBS/%1 aparece mais de uma vez</source>
        <translation>the element IBSCBS/%1 appears more than once</translation>
    </message>
    <message>
        <source>o grupo IBSCBS não traz o CST</source>
        <translation>the IBSCBS group has no CST</translation>
    </message>
    <message>
        <source>o CST do IBS/CBS &quot;%1&quot; deve ter três dígitos</source>
        <translation>the IBS/CBS CST &quot;%1&quot; must have three digits</translation>
    </message>
    <message>
        <source>o grupo IBSCBS não traz a classificação tributária (cClassTrib)</source>
        <translation>the IBSCBS group has no tax classification (cClassTrib)</translation>
    </message>
    <message>
        <source>a classificação tributária &quot;%1&quot; deve ter seis dígitos</source>
        <translation>the tax classification &quot;%1&quot; must have six digits</translation>
    </message>
    <message>
        <source>a classificação tributária %1 não começa pelo CST %2</source>
        <translation>the tax classification %1 does not start with CST %2</translation>
    </message>
    <message>
        <source>o grupo IBSCBS traz %1 e %2; só um deles é permitido</source>
        <translation>the IBSCBS group has both %1 and %2; only one of them is allowed</translation>
    </message>
    <message>
        <source>o grupo IS aparece mais de uma vez</source>
        <translation>the IS group appears more than once</translation>
    </message>
    <message>
        <source>o elemento IS/%1 aparece mais de uma vez</source>
        <translation>the element IS/%1 appears more than once</translation>
    </message>
    <message>
        <source>o CST do Imposto Seletivo &quot;%1&quot; deve ter três dígitos</source>
        <translation>the Selective Tax CST &quot;%1&quot; must have three digits</translation>
    </message>
    <message>
        <source>a classificação do Imposto Seletivo &quot;%1&quot; deve ter seis dígitos</source>
        <translation>the Selective Tax classification &quot;%1&quot; must have six digits</translation>
    </message>
    <message>
        <source>o valor pCredSN &quot;%1&quot; não é um número decimal</source>
        <translation>the value pCredSN &quot;%1&quot; is not a decimal number</translation>
    </message>
    <message>
        <source>o valor vCredICMSSN &quot;%1&quot; não é um número decimal</source>
        <translation>the value vCredICMSSN &quot;%1&quot; is not a decimal number</translation>
    </message>
    <message>
        <source>Item %1: %2.</source>
        <translation>Item %1: %2.</translation>
    </message>
    <message>
        <source>o elemento total/%1 aparece mais de uma vez</source>
        <translation>the element total/%1 appears more than once</translation>
    </message>
    <message>
        <source>Totais: %1.</source>
        <translation>Totals: %1.</translation>
    </message>
</context>
<context>
    <name>nfe::Suggestion</name>
    <message>
        <source>Devolução</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>A NF-e não informa a finalidade de emissão.</source>
        <translation>The NF-e does not state its purpose of issue.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução e a categoria é de devolução.</source>
        <translation>The NF-e is a return and the category is for returns.</translation>
    </message>
    <message>
        <source>A NF-e é de devolução e a categoria não é de devolução.</source>
        <translation>The NF-e is a return and the category is not for returns.</translation>
    </message>
    <message>
        <source>A NF-e não é de devolução e a categoria é de devolução.</source>
        <translation>The NF-e is not a return and the category is for returns.</translation>
    </message>
    <message>
        <source>A NF-e não é de devolução nem a categoria.</source>
        <translation>Neither the NF-e nor the category is for returns.</translation>
    </message>
</context>
<context>
    <name>nfe::Summary</name>
    <message>
        <source>O caminho é um laço de links simbólicos; o arquivo não foi lido.</source>
        <translation>The path is a loop of symbolic links; the file was not read.</translation>
    </message>
    <message>
        <source>O arquivo não existe (ou é um link simbólico sem destino); não foi lido.</source>
        <translation>The file does not exist (or is a symbolic link to nothing); it was not read.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo: %1</source>
        <translation>The file could not be read: %1</translation>
    </message>
    <message>
        <source>Não é um arquivo comum (dispositivo, fila ou soquete); não foi lido.</source>
        <translation>Not a regular file (device, pipe or socket); it was not read.</translation>
    </message>
    <message>
        <source>O arquivo não tem a extensão .xml; não foi lido.</source>
        <translation>The file does not have the .xml extension; it was not read.</translation>
    </message>
    <message>
        <source>A pasta já foi lida por outro caminho (laço de links simbólicos); não foi lida de novo.</source>
        <translation>The folder was already read through another path (a loop of symbolic links); it was not read again.</translation>
    </message>
    <message>
        <source>Não foi possível ler a pasta.</source>
        <translation>The folder could not be read.</translation>
    </message>
    <message>
        <source>um evento da NF-e (cancelamento, carta de correção, manifestação)</source>
        <translation>an NF-e event (cancellation, correction letter, recipient acknowledgement)</translation>
    </message>
    <message>
        <source>um pedido de inutilização de numeração</source>
        <translation>a request to void a number range</translation>
    </message>
    <message>
        <source>um CT-e (conhecimento de transporte)</source>
        <translation>a CT-e (transport document)</translation>
    </message>
    <message>
        <source>um MDF-e (manifesto de documentos)</source>
        <translation>an MDF-e (document manifest)</translation>
    </message>
    <message>
        <source>Não foi possível abrir o arquivo &quot;%1&quot;: %2</source>
        <translation>The file &quot;%1&quot; could not be opened: %2</translation>
    </message>
    <message>
        <source>O arquivo tem %1, acima do limite de %2 para uma NF-e.</source>
        <translation>The file has %1, above the limit of %2 for an NF-e.</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo &quot;%1&quot;: %2</source>
        <translation>The file &quot;%1&quot; could not be read: %2</translation>
    </message>
    <message>
        <source>O arquivo é %1, não uma NF-e.</source>
        <translation>The file is %1, not an NF-e.</translation>
    </message>
</context>
<context>
    <name>TF_NFeRecebidas</name>
    <message>
        <source>NF-e Recebidas</source>
        <translation>Received NF-e</translation>
    </message>
    <message>
        <source>&amp;Buscar</source>
        <translation>&amp;Fetch</translation>
    </message>
    <message>
        <source>Buscar no serviço de distribuição as NF-e novas</source>
        <translation>Fetch the new NF-e from the distribution service</translation>
    </message>
    <message>
        <source>&amp;Lacuna</source>
        <translation>&amp;Gap</translation>
    </message>
    <message>
        <source>Buscar o NSU da lacuna escolhida (consulta pontual)</source>
        <translation>Fetch the NSU of the chosen gap (point query)</translation>
    </message>
    <message>
        <source>&amp;Prévia</source>
        <translation>Pre&amp;view</translation>
    </message>
    <message>
        <source>Pré-visualizar a NF-e com a categoria escolhida</source>
        <translation>Preview the NF-e with the chosen category</translation>
    </message>
    <message>
        <source>Su&amp;gere</source>
        <translation>Su&amp;ggest</translation>
    </message>
    <message>
        <source>Sugerir categoria para a NF-e</source>
        <translation>Suggest a category for the NF-e</translation>
    </message>
    <message>
        <source>&amp;Resumo</source>
        <translation>&amp;Summary</translation>
    </message>
    <message>
        <source>Resumo das NF-e selecionadas com a categoria escolhida</source>
        <translation>Summary of the selected NF-e with the chosen category</translation>
    </message>
    <message>
        <source>E&amp;xporta</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>Exportar XML das NF-e completas para uma pasta</source>
        <translation>Export the XML of the full NF-e to a folder</translation>
    </message>
    <message>
        <source>Categoria:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>Emitente</source>
        <translation>Issuer</translation>
    </message>
    <message>
        <source>CNPJ</source>
        <translation>CNPJ</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Eventos</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Chave de acesso</source>
        <translation>Access key</translation>
    </message>
    <message>
        <source>Do NSU</source>
        <translation>From NSU</translation>
    </message>
    <message>
        <source>Até o NSU</source>
        <translation>To NSU</translation>
    </message>
    <message>
        <source>Pré-visualizar...</source>
        <translation>Preview...</translation>
    </message>
    <message>
        <source>Sugerir categoria...</source>
        <translation>Suggest a category...</translation>
    </message>
    <message>
        <source>Resumo das selecionadas...</source>
        <translation>Summary of the selected...</translation>
    </message>
    <message>
        <source>Exportar XML...</source>
        <translation>Export XML...</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Pasta para os XML das NF-e</source>
        <translation>Folder for the NF-e XML files</translation>
    </message>
    <message>
        <source>Cancelada</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>NF-e completa</source>
        <translation>Full NF-e</translation>
    </message>
    <message>
        <source>Somente resumo</source>
        <translation>Summary only</translation>
    </message>
    <message>
        <source>%1 NF-e recebida(s), %2 completa(s). Último NSU: %3; maior NSU do serviço: %4.</source>
        <translation>%1 NF-e received, %2 full. Last NSU: %3; the service's highest NSU: %4.</translation>
    </message>
    <message>
        <source>O serviço bloqueou o CNPJ por consultas em excesso: a próxima busca pode ser feita a partir de %1.</source>
        <translation>The service blocked the CNPJ for too many queries: the next fetch may run from %1.</translation>
    </message>
    <message>
        <source>A próxima busca pode ser feita a partir de %1.</source>
        <translation>The next fetch may run from %1.</translation>
    </message>
    <message>
        <source>Uma busca pode ser feita agora.</source>
        <translation>A fetch may run now.</translation>
    </message>
    <message>
        <source>Nenhuma lacuna na sequência de NSU.</source>
        <translation>No gap in the NSU sequence.</translation>
    </message>
    <message>
        <source>Lacunas na sequência de NSU (buscadas uma a uma, até 20 por hora):</source>
        <translation>Gaps in the NSU sequence (fetched one by one, up to 20 an hour):</translation>
    </message>
    <message>
        <source>Certificado digital</source>
        <translation>Digital certificate</translation>
    </message>
    <message>
        <source>Senha do certificado A1 &quot;%1&quot;:</source>
        <translation>Password of the A1 certificate &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>%1 documento(s) recebido(s), %2 novo(s).</source>
        <translation>%1 document(s) received, %2 new.</translation>
    </message>
    <message>
        <source>%1 documento(s) não puderam ser lidos e foram guardados com o motivo.</source>
        <translation>%1 document(s) could not be read and were kept with the reason.</translation>
    </message>
    <message>
        <source>Nada foi consultado: o serviço só permite a próxima busca a partir de %1.</source>
        <translation>Nothing was queried: the service allows the next fetch only from %1.</translation>
    </message>
    <message>
        <source>O serviço bloqueou o CNPJ por consultas em excesso; nenhuma consulta será feita antes de %1.</source>
        <translation>The service blocked the CNPJ for too many queries; no query will be made before %1.</translation>
    </message>
    <message>
        <source>Busca interrompida no NSU %1: o que veio está gravado e a próxima busca continua daí.</source>
        <translation>Fetch stopped at NSU %1: what came is stored and the next fetch goes on from there.</translation>
    </message>
    <message>
        <source>Buscando as NF-e recebidas a partir do NSU %1...</source>
        <translation>Fetching the received NF-e from NSU %1...</translation>
    </message>
    <message>
        <source>NSU %1 de %2: %3 documento(s) recebido(s).</source>
        <translation>NSU %1 of %2: %3 document(s) received.</translation>
    </message>
    <message>
        <source>O limite de 20 consultas pontuais por hora foi atingido; a próxima pode ser feita a partir de %1.</source>
        <translation>The limit of 20 point queries an hour was reached; the next may run from %1.</translation>
    </message>
    <message>
        <source>NSU %1 buscado: %2 documento(s).</source>
        <translation>NSU %1 fetched: %2 document(s).</translation>
    </message>
    <message>
        <source>O serviço não tem documento no NSU %1 para este CNPJ.</source>
        <translation>The service has no document at NSU %1 for this CNPJ.</translation>
    </message>
    <message>
        <source>O arquivo temporário &quot;%1&quot; não pôde ser gravado: %2</source>
        <translation>The temporary file &quot;%1&quot; could not be written: %2</translation>
    </message>
    <message>
        <source>Escolha na lista uma NF-e completa: de um resumo o serviço não entrega os itens.</source>
        <translation>Choose a full NF-e in the list: for a summary the service gives no items.</translation>
    </message>
    <message>
        <source>Escolha a categoria.</source>
        <translation>Choose the category.</translation>
    </message>
    <message>
        <source>Nenhuma NF-e completa e não cancelada está selecionada.</source>
        <translation>No full, uncancelled NF-e is selected.</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não pôde ser criada.</source>
        <translation>The folder &quot;%1&quot; could not be created.</translation>
    </message>
    <message>
        <source>%1 arquivo(s) gravado(s) em &quot;%2&quot;; não foi possível gravar:
%3</source>
        <translation>%1 file(s) written to &quot;%2&quot;; could not write:
%3</translation>
    </message>
    <message>
        <source>%1 arquivo(s) XML gravado(s) em &quot;%2&quot;.</source>
        <translation>%1 XML file(s) written to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Ciê&amp;ncia</source>
        <translation>Ackno&amp;wledge</translation>
    </message>
    <message>
        <source>Ciência da operação das NF-e selecionadas</source>
        <translation>Acknowledge the operation of the selected NF-e</translation>
    </message>
    <message>
        <source>&amp;Confirma</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <source>Confirmar operação das NF-e selecionadas</source>
        <translation>Confirm the operation of the selected NF-e</translation>
    </message>
    <message>
        <source>&amp;Desconh.</source>
        <translation>&amp;Unknown</translation>
    </message>
    <message>
        <source>Desconhecer as NF-e selecionadas</source>
        <translation>Disown the selected NF-e</translation>
    </message>
    <message>
        <source>&amp;Não realiz.</source>
        <translation>Not &amp;done</translation>
    </message>
    <message>
        <source>Operação não realizada (pede a justificativa)</source>
        <translation>Operation not carried out (asks for the reason)</translation>
    </message>
    <message>
        <source>Manifestação</source>
        <translation>Acknowledgement</translation>
    </message>
    <message>
        <source>Prazo</source>
        <translation>Deadline</translation>
    </message>
    <message>
        <source>Resposta</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Sem manifestação</source>
        <translation>Not acknowledged</translation>
    </message>
    <message>
        <source>Prazo da ciência</source>
        <translation>Deadline of the acknowledgement</translation>
    </message>
    <message>
        <source>Prazo do evento conclusivo</source>
        <translation>Deadline of the conclusive event</translation>
    </message>
    <message>
        <source>Ciência da operação</source>
        <translation>Operation acknowledged</translation>
    </message>
    <message>
        <source>Confirmação da operação</source>
        <translation>Operation confirmed</translation>
    </message>
    <message>
        <source>Desconhecimento da operação</source>
        <translation>Operation disowned</translation>
    </message>
    <message>
        <source>Operação não realizada</source>
        <translation>Operation not carried out</translation>
    </message>
    <message>
        <source>Justificativa (de 15 a 255 caracteres, sem espaços nas pontas):</source>
        <translation>Reason (15 to 255 characters, no blanks at either end):</translation>
    </message>
    <message>
        <source>Enviar &quot;%1&quot; para %2 NF-e?</source>
        <translation>Send &quot;%1&quot; for %2 NF-e?</translation>
    </message>
    <message>
        <source>%1 para %2 NF-e:</source>
        <translation>%1 for %2 NF-e:</translation>
    </message>
</context>
</TS>
