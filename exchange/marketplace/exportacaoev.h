#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// What the product sheet offers.
struct CriteriosExpEV {
    bool somenteUsados = false; // "Somente usados": products of status "U" or "S"
    bool novos = false;         // "Novos (Adicionar)": only copies beyond those registered
    int estMin = 1;             // least available quantity of a product
    int estMax = 0;             // most copies of one product; 0 = its available quantity
    QString descricaoNovo;      // the description of new books
    bool sinopse = true;        // the synopsis after the description
};

// A product of the selection: available quantity at the branch and its shelf location.
struct ProdutoExpEV {
    QString nbook;
    int disp = 0;
    QString local;
};

// The marketplace's product sheet: one row per copy in stock of the selected books,
// each copy with its row in the used-book registry CAD_EV (made here when missing)
// whose number goes in the sheet as "ID" and as " Ref " + number in the description.
class ExportacaoEV {
public:
    explicit ExportacaoEV(db::Connection& c) : c_(c) {}

    // The selection: the copies it offers, 0 when there is none.
    int filtra(const CriteriosExpEV& criterios);
    const std::vector<ProdutoExpEV>& selecao() const { return selecao_; }
    bool temSelecao() const { return !selecao_.empty(); }
    void limpaSelecao() { selecao_.clear(); }

    // The workbook written at `arquivo` (.xlsx, streamed): the new CAD_EV rows, the
    // synopses fetched by `sinopse` (from an ISBN; null for none) and the export's
    // stamp of each copy are committed only once the workbook is in place, so a failed
    // save leaves the registry as it was. `naoIncluidos` gets the refusal lines
    // ("Produtos não incluidos:" ...). False when the file could not be written.
    bool grava(const QString& arquivo, const std::function<QString(const QString&)>& sinopse,
               const std::function<void(int, const QString&)>& progresso, QString& naoIncluidos);

    // The branch's description of new books, kept between runs of the screen.
    QString descricaoNovo() const;
    void gravaDescricaoNovo(const QString& texto);

    // The sheet's header, in order.
    static const QStringList& Cabecalho();
    // The description of a copy: the base trimmed and cut to 830 characters, then
    // " Ref " and the number in at least six digits.
    static QString Descricao(const QString& base, qint64 codEV);

private:
    CriteriosExpEV criterios_;
    std::vector<ProdutoExpEV> selecao_;
    db::Connection& c_;
    // The registry numbers taken for the new copies, not used yet.
    qint64 proximo_ = 1, ultimo_ = 0;
    qint64 proximoCodigo();
};

} // namespace nvx::exchange::marketplace
