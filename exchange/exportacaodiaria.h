#pragma once
#include "core/forms/tfrmperg.h"
#include "core/principal/servicos.h"

class QDateEdit;
class QLabel;
class QProgressBar;

namespace nvx::exchange {

// The common frame of the two daily export screens of the catalog services: the
// period DtInicio-DtFim (both at the server's date minus one day when the screen is
// made), the gauge Barra1, the status label Label2, BtnOK "&Arquivo" and BtnCancelar
// "&Sair", and the column of the workstation row where the date of the last file is
// kept. The start-up runs the same steps with the buttons hidden and the screen
// shown as its progress window (`ModoInicio`).
class ExportacaoDiariaForm : public core::TFrmPerg, public core::ExportacaoDiaria {
public:
    ExportacaoDiariaForm(const QString& caption, const QString& colunaData);

    QString Motivo() const override { return motivo_; }
    bool TemVendas() override { return temVendas_; }
    QDate DtFim() const override;
    void GravarDt(const QDate& data) override;

    // Hides the buttons and shows the screen without waiting.
    void ModoInicio();

    QDateEdit* DtInicio;
    QDateEdit* DtFim_;
    QProgressBar* Barra1;
    QLabel* Label2;

protected:
    // Runs Cria over the period; a failure (a file or the database) is kept in Motivo
    // and answers false, and a period without sales answers false with Motivo empty.
    bool CriaProtegido(const std::function<bool()>& cria);
    void passo(int valor);

    QString coluna_;
    QString motivo_;
    bool temVendas_ = false;
};

} // namespace nvx::exchange
