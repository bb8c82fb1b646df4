#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLineEdit;

namespace nvx::cash {

// "Auditoria": the audit events of a period and type, as the report "Ajustes
// Efetuados" or on the receipt printer. The cash screen opens it hidden: it sets
// both dates, vNCaixa and vNFecha, then calls Relatorio.
class TFrmAuditoria : public core::TFrmModFiltro {
public:
    // Both dates start at the server's date.
    explicit TFrmAuditoria(QWidget* parent = nullptr);
    ~TFrmAuditoria() override;

    QComboBox* Evento;
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;

    QString vNCaixa;   // register, set by the cash screen
    QString vNFecha;   // closing number, set by the cash screen

    db::Query Lista;   // the events listed

    // "Vis" previews; any other kind prints (the report, or the receipt-printer list
    // when the workstation prints on one).
    void Relatorio(const QString& tipo);
    // The cash screen's list (its VisAuditoria): the screen made hidden, owned by the
    // cash screen, on its date text (both ends), register and closing (each when not
    // empty), run and freed.
    static void ListaDoCaixa(QWidget* dono, const QString& data, const QString& caixa, const QString& fechamento,
                             const QString& tipo);
    void ImpMini_Auditoria(const QString& tipo, const QString& Tit1, const QString& Tit2);

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
