#pragma once
#include <QChar>
#include <QString>
#include <QtGlobal>
#include <initializer_list>

// Shared routine unit Bib, theme "texts": filling and centring for fixed-width
// lines, digit filters, accent removal, file-name form, quote removal and word
// capitalisation. Pure functions: no database, no messages.
namespace Bib {

// The character repeated `quantidade` times; empty for 0.
QString Replica(QChar caractere, quint8 quantidade);

// Fill characters in front of (AlinhaDireita) or after (AlinhaEsquerda) the text
// up to the width; the text unchanged when it is at least as long.
QString AlinhaDireita(const QString& texto, quint8 largura, QChar preenche);
QString AlinhaEsquerda(const QString& texto, quint8 largura, QChar preenche);
// The text centred in the width: of the difference D, D/2 rounded half to even
// goes in front (D = 1: none, 3: two, 5: two, 7: four) and the rest after it.
QString Centraliza(const QString& texto, quint8 largura, QChar preenche);

// The trimmed text with "0" in front up to the width.
QString ZerosEsquerda(const QString& texto, int largura);

// The characters "0" to "9" of the text, in order (both the same filter).
QString SoNumeros(const QString& texto);
QString SoDigitos(const QString& texto);

// True when the text is one of the codes of the list.
bool UmDe(const QString& texto, std::initializer_list<const char*> lista);

// True for a character that ends a word on a label: space ! ) + , - . : ; = ]
bool EhSeparador(QChar caractere);

// Upper case and trimmed; Latin-1 accented capitals lose the accent (Ç -> C,
// Ñ -> N), digits, A-Z, the space and common punctuation stay, and every other
// character becomes a space. The length of the trimmed text is kept.
QString RetiraAcentos(const QString& texto);

// Upper case and trimmed; digits and A-Z stay, accented capitals lose the accent,
// everything else becomes "_", and runs of "_" collapse to one:
// "Relatório de Vendas 01/2024" -> "RELATORIO_DE_VENDAS_01_2024".
QString FormataNomeArquivo(const QString& texto);

// The trimmed text with every ` ~ " ^ and ' replaced by a space.
QString RetiraAspas(const QString& texto);

// The trimmed text in lower case, with the first letter and every letter after a
// space in upper case; only a-z are raised, so "  JOSÉ DA SILVA" -> "José Da Silva".
QString CapitalizaPalavras(const QString& texto);

// The trimmed text with every run of 13 to 19 digits (a card number) cut to its last
// four digits; longer runs of digits stay whole.
QString MascaraCartao(const QString& texto);

// A product's description on the serving reports: the title, " - " + author,
// " - " + edition + " ed", " " + year (each part trimmed and only when not empty),
// cut to the reports' 75 characters.
QString TituloComposto(const QString& titulo, const QString& autor, const QString& edicao, const QString& ano);

} // namespace Bib
