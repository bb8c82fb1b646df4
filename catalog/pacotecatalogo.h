#pragma once
// A catalog update package of the publisher: its text read and its lines applied to the catalog.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nvx::core {
class TfrmStatus;
}
namespace nvx::db {
class Query;
}

namespace nvx::catalog {

// A package text: a header (positions 8-13 the number of lines, header included;
// 14-21 the date "dd/mm/yy") and one line per change, its type letter in position 1,
// fields at fixed 1-based positions. The bytes are Windows-1252.
//
// `aplica` applies lines 2 to the header's count, then records the package in BASE
// (ULTARQ, BDATUAL), all in one transaction: any failure undoes the whole package,
// merges included, and raises. Values from the lines are bound as parameters; a "Q"
// line runs its own text, which only a signed package may carry.
class PacoteCatalogo {
public:
    PacoteCatalogo();
    ~PacoteCatalogo();

    // Raised for a statement that failed while applying a product, price, removal or
    // statement line: `linha` is the gauge position (lines done, the header counted).
    struct ErroLinha : std::runtime_error {
        ErroLinha(int linha, QString sql, QString causa)
            : std::runtime_error("linha"), linha(linha), sql(std::move(sql)), causa(std::move(causa))
        {
        }
        int linha;
        QString sql, causa;
    };

    // Reads the text; false (with the reason) when the header cannot be read or the
    // text holds fewer lines than the header counts.
    bool le(const QByteArray& bytes, QString* erro = nullptr);
    int quantidade() const { return quantidade_; }
    QDate data() const { return data_; }

    // Applies the package as number `numero`. `progresso` is called after each line
    // with the gauge position (2 up to the count). `janela`, when given, shows the
    // merges.
    void aplica(int numero, const std::function<void(int)>& progresso = {}, core::TfrmStatus* janela = nullptr);

    // One line of each kind, inside the caller's transaction.
    void EdLv(const QString& vop, const QString& linha);
    void AltPrSt(const QString& vop, const QString& linha);
    void AtualizaEst(const QString& vNbook, const QString& vDI);

    // "J" and "U" lines naming the same code twice: skipped, nothing merged.
    int juncoesIgnoradas() const { return ignoradas_; }

    // The 1-based positions `de` to `ate` of a line, trimmed of blanks.
    static QString campo(const QString& linha, int de, int ate);
    // A price of whole part and hundredths; a blank or unreadable part counts 0.
    static double preco(const QString& inteiro, const QString& centavos);
    // A publisher's factor as stored ("1,25" or "1.25"); 0 when there is none.
    static double fator(const QString& ddd);
    // A price cut (not rounded) after the second decimal.
    static double trunca2(double valor);

private:
    // The product of a code and, given an ISBN, the first other product of the same
    // book that is not a used copy.
    struct Produto {
        bool existe = false, flagPr = false, flagDados = false;
        QString publisher, di, duplicado;
        int estoques = 0; // its stock rows
    };
    Produto PesqNBook(const QString& nbook, const QString& isbn = QString());
    void atualizaEst(const QString& nbook, const QString& di, int estoques);
    void marcaEstoques();
    void verificaMercados();

    struct Editora {
        double fator = 0;
        QString distrib;
        bool ativo = false;
    };
    void aplicaLinha(const QString& linha);
    void carregaEditoras();
    std::optional<Editora> editora(const QString& codigo) const;
    double venda(double lista, const QString& editora) const;
    void ExcluiLv(const QString& linha);
    void IncluiEditora(const QString& linha);
    void GravaEspec(const QString& linha);
    void junta(const QString& antigo, const QString& novo);

    QStringList linhas_;
    int quantidade_ = 0;
    QDate data_;
    bool nsuppl_ = false; // the installation that keeps the supplier's own product code
    QHash<QString, Editora> editoras_;
    core::TfrmStatus* janela_ = nullptr;
    int ignoradas_ = 0;
    QString editoraRegistrada_; // PUBLISHER of the product of the last price line
    std::unique_ptr<db::Query> pesq_; // prepared once, reopened for every line
    bool mercados_ = true;            // marketplaces are set up: their status follows the lines
    // While a package applies, the products whose stock rows go out with the next
    // export, flagged together at its end.
    bool emPacote_ = false;
    QStringList estoques_;
    QSet<QString> estoquesVistos_;
};

} // namespace nvx::catalog
