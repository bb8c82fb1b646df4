#pragma once
#include "receivables/criterioscobranca.h"

#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// The customer criteria of the linking screen and of the report by agent: the period
// and its date (due or sale), the customer with its picker, the person type, and the
// state, city, salesperson, payment form and agent with their names.
class CriteriosCliente {
public:
    QLineEdit *EdtInicio = nullptr, *EdtFim = nullptr, *DBCF = nullptr;
    nvx::core::GrupoRadio *TpData = nullptr, *Pessoa = nullptr;
    QPushButton* BtnCF = nullptr;
    QLabel *LblCF = nullptr, *LblVend = nullptr, *LblFPG = nullptr, *LblAtendente = nullptr;
    QComboBox *DBESTADO = nullptr, *DBCidade = nullptr, *DBVend = nullptr, *DbFPG = nullptr, *DBAtendente = nullptr;

protected:
    // Placed in `g`: the period, date, customer and person type in rows 0-1 (columns
    // 0-6), the lists in rows 2-3 and their names in row 4.
    void montaCriterios(QWidget* tela, QWidget* corpo, QGridLayout* g, int pessoaPadrao);
    // On showing: the active receivable payment forms, the salespeople, the default
    // period and the active agents.
    void abreCriterios();
    // The criteria on screen, of the logged-in branch.
    CriteriosCobranca leCriterios() const;
    void limpaCriterios();

private:
    int pessoaPadrao_ = 0;
    std::unique_ptr<QObject> saidaEstado_;
};

} // namespace nvx::receivables
