#pragma once
#include "exchange/marketplace/planilhaev.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// The marketplace's collection sheet brought into the used-book registry CAD_EV: on the
// first load every offer becomes a copy linked to a product (an existing one, a new
// used-book product copied from the edition, or a new product from the sheet); on a
// check the offers are matched to the copies by their numbers, new offers are added
// the same way and the copies the sheet no longer lists are deactivated. The whole run
// is one transaction: a failure leaves CAD_EV, LIVROS and CLIFORN as they were.
class ChecagemAcervo {
public:
    explicit ChecagemAcervo(db::Connection& c) : c_(c) {}

    // The registry's counts: rows without product and marked "DUPLIC" (over all rows,
    // or over the active ones with `soAtivos`), active rows, and the linked ones among them.
    struct Contagem {
        int semCadastro = 0;
        int duplicados = 0;
        int total = 0;
        int cadastrados() const { return total - semCadastro - duplicados; }
    };
    Contagem conta(bool soAtivos = false);
    // True while the registry has no active copy: the first load.
    bool cargaInicial();

    struct Resultado {
        int lidos = 0;
        // Offers whose "ID" matched no active copy, each with what became of it.
        QStringList avisos;
    };
    // Runs the sheet (checked by LePlanilhaEV with LayoutAcervoEV). `importarTodos`
    // makes a product (and its publisher) of an offer without ISBN or known publisher.
    Resultado importa(const PlanilhaEV& p, bool importarTodos, const std::function<void(int)>& progresso = {});

    // A row resolved by hand: the copy `codEV` and every unresolved active copy of the
    // same ISBN, title, status and year take the product, the ISBN and the status.
    // Answers the copies linked.
    int atualizaCadEv(qint64 codEV, const QString& nbook, const QString& isbn, const QString& statcd);

    // The same with a used-book product copied from the edition `nbook` for the copy
    // `codEV`, in one transaction.
    int atualizaComUsado(qint64 codEV, const QString& nbook);

    // The active copies not in stock yet enter it, each once, under one stock-entry
    // document, and get the entry's date; one transaction. Answers the copies entered
    // (0 when none was left).
    int entradaEstoque(const std::function<void(int)>& progresso = {});

    // Author, title and publisher of the copies not yet on the marketplace capitalised.
    int maiusculas();

    void exclui(qint64 codEV);

    // The cleaning of a text cell: trimmed, double quotes removed, apostrophes as blanks.
    static QString LimpaDescricao(const QString& texto);
    // The "ID" cell as a number: the part before a "." (0 when it is no number).
    static qint64 AchaID(const QString& texto);
    static bool LvUsado(const QString& statcd);

private:
    struct Oferta;
    void inclui(const PlanilhaEV& p, int linha, bool checagem, bool importarTodos, Resultado& r);
    qint64 novaCopia(const Oferta& o);
    void ligaProduto(qint64 codEV, const Oferta& o, bool importarTodos);
    void ligaLivro(qint64 codEV, const QString& nbook, const Oferta& o);
    QString incluiUsado(qint64 codEV, const QString& nbook);
    QString incluiLivro(qint64 codEV, const Oferta& o, const QString& editora);
    QString incEditoraEv(const QString& nome);
    QString editoraDoNome(const QString& nome);
    qint64 proximoCodigo();

    db::Connection& c_;
    QDateTime marca_;
    qint64 proximo_ = 1, ultimo_ = 0;
};

} // namespace nvx::exchange::marketplace
