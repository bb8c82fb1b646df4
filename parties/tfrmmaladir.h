#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::parties {

struct CriteriosMala;

// "Mala Direta": picks active customers by the criteria (and by their sales, or by
// being up to date with their payments, in a period) and hands the list to the
// customer-label form. The period label tells the modes apart: "Com vendas:" is the
// sales mode, anything else the up-to-date mode.
class TFrmMaladir : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmMaladir(QWidget* parent = nullptr);

    QLineEdit *CodInicio, *CodFim, *NomeInicio, *NomeFim, *Espec, *Cidade, *UF, *DBTipoCLi, *EdtVend, *dtInicio, *dtFim;
    QPushButton *BtnEspec, *BtnTipoCli;
    QLabel *LblEspec, *LbTipoCli, *LblVend, *LbPeriodo;
    QComboBox *Pessoa, *Dia, *Mes, *Ordem;
    QCheckBox *ComEmail, *DtUltVenda;

    void Limpar();

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    bool emDia() const;
};

} // namespace nvx::parties
