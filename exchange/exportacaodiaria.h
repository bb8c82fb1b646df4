#pragma once
#include "core/principal/servicos.h"
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"

class QDateEdit;
class QPushButton;

namespace nvx::exchange {

// The common frame of the two daily export screens of the catalog services: the
// buttons BtnOK and BtnCancelar, the end-date field DtFim, the day's sales VendasDia,
// and the column of the workstation row where the date of the last file is kept.
// The files themselves are not written yet: Cria answers false and says so, so the
// start-up tells the user and keeps the date of the last export.
class ExportacaoDiariaForm : public ui::Form, public core::ExportacaoDiaria {
public:
    ExportacaoDiariaForm(const QString& caption, const QString& colunaData);

    void Config(const QDate& fim) override;
    bool Cria(const QDate& fim, const QDate& inicio) override;
    QString Motivo() const override { return motivo_; }
    bool TemVendas() override;
    QDate DtFim() const override;
    void GravarDt(const QDate& data) override;

    db::MemDataSet VendasDia;

protected:
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
    QDateEdit* DtFim_;
    QString coluna_;
    QString motivo_;
};

} // namespace nvx::exchange
