#pragma once
// What the two Correios label forms share: the 10 x 15 cm label with its tracking,
// postal-code and DataMatrix symbols, placed once or twice across the page.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"
#include "shipping/correios/etiquetacorreios.h"

#include <QHash>
#include <functional>

namespace nvx::correios {

class TFrmEtiqCorreiosBase : public nvx::core::TFrmModRel {
public:
    // The contract's card, number and "Registro Módico" suffix, set before printing.
    QString Cartao, Contrato, Sufixo;

    // The label being printed on the left (0) or right (1) of the line.
    const EtiquetaCorreios& etiqueta(int lado) const { return atual_[lado]; }
    QString DataMatrix(int lado) const;

protected:
    // The labels of the rows of `etiquetas` (ETIQUETAS columns), one or two across.
    TFrmEtiqCorreiosBase(nvx::db::DataSet& etiquetas, bool duasColunas, QWidget* parent);

    // Once per run: the sender's lines and the logo.
    void QRBeforePrint();
    // Per label: the row's service, recipient and symbols.
    void EtiquetaBeforePrint(const nvx::report::ReportContext& ctx);

private:
    using Texto = std::function<QString(const EtiquetaCorreios&)>;
    using Condicao = std::function<bool(const EtiquetaCorreios&)>;
    void monta(int lado);
    // The label of one row, its columns read through `le`.
    EtiquetaCorreios etiquetaDe(const std::function<QString(const char*)>& le);
    // At the start of a run: every label's symbols set to be encoded ahead.
    void adiantaSimbolos();
    nvx::report::ReportElement& texto(int lado, const char* nome, qreal x, qreal y, qreal pontos, bool negrito,
                                      Texto valor, Condicao mostra = {});
    bool presente(int lado) const { return lado == 0 || direita_; }

    bool duas_;
    nvx::db::MemDataSet pares_;
    Remetente rem_;
    QImage logo_;
    QString endereco_, cidade_, cep_;
    QHash<QString, QString> codigos_; // posting code by carrier code
    QHash<QPair<QString, int>, Destinatario> destinatarios_; // by customer and delivery address
    QList<QHash<QString, QString>> linhas_; // every row's columns, in print order
    QList<QPair<int, QByteArray>> simbolos_; // every label's symbols, in print order
    QString simbolosPara_;                   // the card and contract they were made for
    EtiquetaCorreios atual_[2];
    bool direita_ = false;
};

} // namespace nvx::correios
