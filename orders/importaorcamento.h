#pragma once
#include "catalog/importacaousados.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A customer's list of books made into a quote: the order file in the system's own
// layout (records PED, ITP, OBS and FIM) or a spreadsheet's range "DADOS", read into
// the item buffer DM->AuxPed with the products found, the customer's prices and the
// header totals in DM->AuxCtr. Nothing is written to the database until Grava.
// No screen here.
class QSqlQuery;

namespace nvx::sales {
class TotaisItensAuxCtr;
}

namespace nvx::orders {

// One record of an order file from its third line on, in the file's order.
struct RegistroPedido {
    enum Tipo { Item, Nota };
    Tipo tipo = Item;
    QString codigo, titulo; // an item's product code and title, trimmed
    int qtde = 0;
    QString nota; // a note's text, trimmed
};

// An order file as read and checked.
struct ArquivoPedido {
    QString cnpj, nome, pedidoCliente, contato, telefone;
    std::vector<RegistroPedido> registros;
    // The line count the "FIM" record declares; -1 without one.
    int declarado = -1;
    int linhas = 0;

    // "#Pedido: ...  Contato: ...  Tel: ...": the first note line of the quote.
    QString primeiraNota() const;
    // A "FIM" record declares another line count than the file has.
    bool corrompido() const { return declarado >= 0 && declarado != linhas; }
};

// Reads an order file (Windows-1252, lines ended by CR LF or LF). False, with the
// message in `erro`, on a file that cannot be read or whose layout is not the
// expected one: a first line other than "PED", a CNPJ that is not 14 digits, an
// "ITP" line shorter than 97 characters or a quantity that is not digits ("Arquivo
// com layout diferente do esperado (linha N).").
bool LeArquivoPedido(const QString& arquivo, ArquivoPedido& a, QString* erro);

// A spreadsheet's range "DADOS" as read.
using PlanilhaOrcamento = catalog::PlanilhaUsados;

// The quantity of a sheet row: a whole number above 0, else 0.
int QtdePlanilha(const PlanilhaOrcamento& p, int linha);

// Reads the range "DADOS" of a workbook (.xlsx, or .xls) and checks its columns
// (compared exactly). False with the message in `erro`: the file is no workbook,
// is protected or damaged, or has no such range ("O arquivo selecionado não é uma
// planilha válida ou não foi definida a área DADOS"), or a required column is
// missing ("Planilha inválida. Faltam os campos ISBN, TITULO ou QTDE").
bool LePlanilhaOrcamento(const QString& arquivo, PlanilhaOrcamento& p, QString* erro);

// The customers (TIPO "C") registered under a CNPJ: code and name, by name.
std::vector<std::pair<QString, QString>> ClientesPorCNPJ(const QString& cnpj);

// The columns of a product that an item takes, as read.
struct ProdutoImportado {
    QString nbook, isbn1, author, title, edition, ano, moeda, di, tpprod, publisher;
    double sellpr = 0, prcusto = 0, desccli = 0;

    ProdutoImportado() = default;
    // From a row of the columns in the order the import reads them.
    explicit ProdutoImportado(const QSqlQuery& q);
};

// The products of one code: none, one (`produto`), or several (2).
struct ProdutosDoCodigo {
    int encontrados = 0;
    ProdutoImportado produto;
};

// The products of each of `codigos` (trimmed), in their order: by ISBN and its other
// form, leaving out the products of status "U" or "S", and for a 10-character code
// found so, by its first nine characters anywhere in the ISBN (compared ignoring
// case, as the columns compare). The codes are looked up in blocks of bound keys, the
// nine characters through the ISBN's indexes of nine characters at each place.
std::vector<ProdutosDoCodigo> ResolveCodigos(const QStringList& codigos);

// The reading of one file into the item buffer, for the customer `cliente`, whose
// row the caller positioned in DM->CF with its discount lists open
// (sales::AbreDescontosCliente): its discounts price the items.
class ImportacaoOrcamento {
public:
    enum class Modo { Inclusao, Cadastro };

    explicit ImportacaoOrcamento(const QString& cliente) : cliente_(cliente) {}

    // Progress of a reading: lines or rows read of the total.
    using Progresso = std::function<void(int lidos, int total)>;

    // Empties the item buffer, the count of items not found and the notes.
    void Limpa();
    // The items and notes of an order file; the first note line from its header.
    void ImportaArquivo(const ArquivoPedido& a, const Progresso& progresso = {});
    // The rows of a spreadsheet. A row whose QTDE is not a whole number above 0 stops
    // the reading before any item is added ("Linha N da planilha: QTDE inválida.",
    // N counting the heading row as 1): false with the message in `erro`.
    bool ImportaPlanilha(const PlanilhaOrcamento& p, QString* erro, const Progresso& progresso = {});

    // One item: in mode Inclusao a new row of the item buffer for the product of the
    // code (by ISBN, its other form, and for a 10-character code not found, by its
    // first nine characters anywhere in the ISBN); in mode Cadastro the current row
    // again for the product of that code (NBOOK). Without a single product the row
    // keeps the code and title read, with NBOOK empty (none) or "DUPLIC" (several),
    // and counts as not found. `preco` and `prCapa` above 0 are the file's sale and
    // list prices.
    void Inclui(const QString& codigo, const QString& titulo, double preco, double prCapa, int qtde, Modo modo);

    // What stops the recording: a line without product, or one with several.
    // Empty when the buffer may be recorded.
    static QString Impedimento();
    // Records the buffers as a new quote with `obs` (sales::GravaPedido, "O", "orc"),
    // whole or not at all; the new number in contexto().vNPED. False when no number
    // could be taken; any other failure raises.
    static bool Grava(const QString& obs);

    int NaoEncontrados = 0;
    QStringList Notas;

private:
    // Inclui with the products of the code already found. The row's totals go to the
    // header at once, or into `totais` when given, for the caller to add them all in
    // one change of the header.
    void incluiItem(const QString& codigo, const QString& titulo, double preco, double prCapa, int qtde, Modo modo,
                    const ProdutosDoCodigo& achado, sales::TotaisItensAuxCtr* totais = nullptr);

    QString cliente_;
    QHash<QString, QString> editoras_;
};

} // namespace nvx::orders
