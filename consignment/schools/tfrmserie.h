#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

// "Cadastro de Séries/Turmas": the grades of each school (DM->SERIES). The record
// page saves through GravaSerie (a rename carries the students along) and the
// deletion keeps a grade that students carry.
class TFrmSerie : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmSerie(QWidget* parent = nullptr);
    ~TFrmSerie() override;

    void Incluir() override;
    void Alterar() override;
    void Excluir() override;
    void Confirmar() override;
    void Cancelar() override;
    // Only the grades of the school typed (without a code, those without a school).
    void Filtrar();

    QLineEdit* EdtEscola;
    QPushButton* BtnE;
    QLabel* LblEscola;
    QPushButton* BtnFiltrar;
    QLineEdit* DBNome;
    QComboBox* CbEscola;
    QLabel* LblNomeEscola;

protected:
    void formShow() override;

private:
    void ficha(qint64 nreg, const QString& nome, const QString& escola);
    qint64 nreg_ = 0;
    QString nomeLido_;
    QString escolaLida_;
};

void registraSerie();

} // namespace nvx::consignment
