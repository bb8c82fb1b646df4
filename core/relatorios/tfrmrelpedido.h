#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

namespace nvx::db {
class DataSet;
}

namespace nvx::core {

// The base of the order, quote and supplier-order reports: the party block of the
// data module's CF on the first page, the item columns laid out left to right, the
// summary lines and the notes "Observações:" after them. The calling screen fills
// the item dataset, positions CF, sets the labels below and previews, prints or
// exports the report.
class TFrmRelPedido : public TFrmModRel {
public:
    QString titulo = QStringLiteral("OP + Nr");   // the operation's caption, " Nº: " and the number
    QString DtEmissao = QStringLiteral("Data: 00/00/00");
    QString NF = QStringLiteral("nf");
    QString ENDERECO;
    QString TitEntrega = QStringLiteral("Entrega:");
    QString LblEntrega;
    QStringList Memo;                             // the notes lines
    QString Tbruto;                               // gross total
    QString TNF;                                  // total of the order
    QString Toutros = QStringLiteral("0");        // freight and other charges; "0" when none

    // The summary's height this run: 24 (first line only) while Toutros is "0", else 45.
    qreal alturaResumo() const;

protected:
    struct Coluna {
        const char* titulo;       // null: the "Editora" column whose heading comes from `cabecalho`
        qreal largura;
        std::function<QVariant()> valor;
        bool direita = false;
        std::function<QVariant()> cabecalho = {};
    };

    // The title band: none of the party block (the report adds its own heading), the
    // party block, or the party block with the delivery address.
    enum class Bloco { Nenhum, Parte, ParteEntrega };
    TFrmRelPedido(db::DataSet& itens, const QString& caption, bool paisagem, Bloco bloco, qreal alturaTitulo,
                  QWidget* parent);

    // The detail columns, left to right from the left margin.
    void colunas(std::initializer_list<Coluna> lista);
    // A text of the summary band's line 1 or 2 at x.
    void resumo(int linha, qreal x, qreal largura, std::function<QVariant()> valor, bool direita = false);
    void resumo(int linha, qreal x, qreal largura, const QString& rotulo);
    // The two summary lines of the order family: "Total Bruto:" (with `comBruto`),
    // the quantity and the products' total on line 1, "Frete/Outros:" and "Total do
    // Pedido:" on line 2, the totals right-aligned at `xProdutos`.
    void resumoPedido(bool comBruto, const QString& rotuloQtde, qreal xQtde, const QString& rotuloProdutos, qreal xProdutos,
                      std::function<QVariant()> qtde, std::function<QVariant()> produtos);
    // The notes after the summary lines, with an extra fixed line when given; with
    // `duasLinhas` the summary keeps its second line only when Toutros was set.
    void notas(bool duasLinhas, const QString& aviso = QString());

    // A field of the current item, as text by the number pattern when one is given.
    std::function<QVariant()> campo(const char* nome, const char* padrao = nullptr) const;
    // A number by the pattern.
    static QString mascara(const char* padrao, double valor);

    db::DataSet& itens_;
    // Runs for each item before its row prints (the per-row texts and sums).
    std::function<void()> antesDoItem;
    // Runs as each run of the report starts (its sums back to zero).
    std::function<void()> aoComecar;

private:
    std::function<void()> posicionaNotas_;
    std::vector<nvx::report::ReportElement*> linha2_;
    qreal proximaColuna_ = 0;
    bool duasLinhas_ = false;
};

} // namespace nvx::core
