#pragma once
#include "core/forms/tfrmmodfiltro.h"

#include <QVariantList>
#include <functional>
#include <memory>

class QRadioButton;

namespace nvx::db {
class DataSet;
class MemDataSet;
}

namespace nvx::shipping::atendimento {

class TFrmResAtPed;

// "Resumo de Atendimento de Pedidos": the waiting orders of the list counted by band,
// and the analytic report of all of them or of one band.
class TFrmRelAtPed : public core::TFrmModFiltro {
public:
    // Over the serving screen's list, within its `condicao` (none: every row); the
    // list keeps the band chosen as its filter afterwards.
    TFrmRelAtPed(db::DataSet& lista, std::function<bool(db::DataSet&)> condicao, const QString& hora,
                 const QString& periodo, const QString& criterios, QWidget* parent = nullptr);
    // Over rows handed by name (keys the list's column names in upper case).
    TFrmRelAtPed(const QVariantList& linhas, const QString& hora, QWidget* parent = nullptr);
    ~TFrmRelAtPed() override;

    QLabel* LabelTT;
    QLabel* LabelT0;
    QLabel* LabelT1;
    QLabel* LabelT2;
    QLabel* LabelT3;
    QRadioButton* RBTotal;
    QRadioButton* RB0;
    QRadioButton* RB1;
    QRadioButton* RB2;
    QRadioButton* RB3;

    // The report made, previewed (false) or printed; tests read it here.
    std::function<void(TFrmResAtPed&, bool imprimir)> SaidaRelatorio;

    // The rows of the list as the summary reads them, to build one for a caller.
    static std::unique_ptr<db::MemDataSet> ListaDeLinhas(const QVariantList& linhas);

protected:
    void BtnVisClick(QObject* Sender) override;

private:
    void monta(const QString& hora);
    void conta();

    std::unique_ptr<db::MemDataSet> proprias_;
    db::DataSet& lista_;
    std::function<bool(db::DataSet&)> condicao_;
    QString periodo_, criterios_;
};

} // namespace nvx::shipping::atendimento
