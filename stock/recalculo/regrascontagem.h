#pragma once
#include <QString>
#include <vector>

// What a recorded movement item adds to which quantity column of the stock row, as
// one table of rules. The recalculation counts items in memory by it, and the same
// table writes the CASE expressions of a set-based statement, so every reader of the
// rules (the rebuild, the inventory, the books-held query) counts alike.
namespace nvx::stock {

enum class TabelaMovimento { Fornecedor, Cliente, Filial };
enum class ColunaEstoque { Nenhuma, Disp, Dp, Consig, Exame, Ev };

// A condition on one text of the item: empty matches anything; "=a|b" one of the
// values; "!a|b" none of them. "~" stands for the empty text (or null).
struct RegraContagem {
    TabelaMovimento tabela;
    // Rules of one group are tried in order and only the first that matches counts;
    // the groups add up. A rule of the group "ignora" drops the item from every column.
    const char* grupo;
    ColunaEstoque coluna;
    int sinal;   // times the quantity (0: matches and counts nothing)
    bool aberto; // the open part QTDE - QTBAIXA in place of QTDE
    const char* op = "";
    const char* opant = "";
    const char* es = "";
    const char* baixa = "";
    const char* cliforn = ""; // the header party ("=DP": the deposit)
    const char* cgr = "";     // "!~": the header carries an event code
    const char* obs = "";     // the header note
};

const std::vector<RegraContagem>& RegrasContagem();

// The item as the rules see it.
struct ItemContado {
    QString op, opant, es, baixa, cliforn, cgr, obs;
    int qtde = 0;
    int qtbaixa = 0;
};

struct SomaColunas {
    int disp = 0, dp = 0, consig = 0, exame = 0, ev = 0;
    bool operator==(const SomaColunas&) const = default;
    SomaColunas& operator+=(const SomaColunas& o)
    {
        disp += o.disp;
        dp += o.dp;
        consig += o.consig;
        exame += o.exame;
        ev += o.ev;
        return *this;
    }
};

// Adds what the item counts to each column.
void ContaItem(TabelaMovimento tabela, const ItemContado& item, SomaColunas& soma);

// The SQL expression of what an item counts in `coluna`, over the columns of the item
// (alias `item`) and of its header (alias `cabecalho`; both may be one derived table):
// a CASE built from the table, with the rules' literals only (no outside value reaches
// it). The aliases are the statement's own names, never outside text. With
// `normalizadas` the columns are read as a derived table already gives them: codes
// trimmed and quantities and texts never null (the note untrimmed), which spares the
// engine those calls at every rule.
QString ExpressaoColuna(TabelaMovimento tabela, ColunaEstoque coluna, const QString& item = QStringLiteral("m"),
                        const QString& cabecalho = QStringLiteral("c"), bool normalizadas = false);

} // namespace nvx::stock
