#pragma once
#include "shipping/tfrmcetiqf.h"

namespace nvx::shipping {

// "Congresso/Eventos": the labels of the goods sent to an event, the entry-label
// screen over the event's sends of the branch and their items.
class TFrmEtiqEv : public TFrmCEtiqf {
public:
    explicit TFrmEtiqEv(QWidget* parent = nullptr);

    QLineEdit* DBForn;
    QPushButton* BtnForn;
    QLabel* LblForn;

    // The base screen's creation and once more the glyphs, for the buttons added here.
    void FormCreate();
    void TratarComandoSistema(nvx::core::ComandoSistema comando) override;

    void BtnFornClick();
    void DBFornChange();

protected:
    bool consultaLista(QString& sql, QVariantMap& parametros) override;
    QString semLinhas() const override;
    QString tabelaItens() const override { return QStringLiteral("MOVCLI"); }
};

} // namespace nvx::shipping
