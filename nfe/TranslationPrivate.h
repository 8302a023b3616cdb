#pragma once
// Inside the translation (Translation.cpp, TranslationIbsCbs.cpp): the category's CST IBS/CBS list applied to an item (the 2026 reform): which entry CST and
// classification it takes, and which IBS and CBS credit; the header checks the reform brings.
#include "Translation.h"

namespace nfe::ibscbs {

// Reads the category's CST IBS/CBS list and the CST table's default credits into `l`.
void carrega(CategoryLists& l, const QString& databaseName, double categoria);
// An item's IBS/CBS code: an exact classification row wins over a row of its CST alone.
void traduz(const Item& item, const CategoryLists& l, CodeTranslation& c, bool textos = true);
// The invoice's IBS, CBS and Simples Nacional ICMS credits.
void totaliza(Preview& p);
// Checks of the purpose (finNFe 4, 5, 6), the kind (tpNF 0) and the IBS/CBS totals, each added only
// where it applies, so an NF-e from before the reform shows the checks it always had.
void verifica(Preview& p, const CategoryLists& l);

void jsonCodigo(const CodeTranslation& c, QJsonObject& o);
void jsonItem(const Item& item, QJsonObject& o);
void jsonNota(const Preview& p, QJsonObject& o);

// "credita o imposto destacado", "sem crédito", "só crédito presumido"
QString nomeCredito(const QString& credito);
// Reais rounded to cents.
double centavos(double v);

} // namespace nfe::ibscbs
