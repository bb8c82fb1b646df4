#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "receivables/cartacobranca.h"

class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
class ListaMarcacao;
} // namespace nvx::core

namespace nvx::receivables {

struct TextosCarta;

// "Carta de Cobrança": the customers with open titles due in the period, marked from
// their registry's ATIVO, to whom the collection letters are printed or whose titles
// go to a spreadsheet. The marks live only in the list of the open screen.
class TFrmcartaCobranca : public core::TFrmModFiltro {
public:
    explicit TFrmcartaCobranca(QWidget* parent = nullptr);
    ~TFrmcartaCobranca() override;

    QLineEdit *EdtInicio, *EdtFim;
    core::GrupoRadio* Pessoa;
    QLineEdit *Contato, *Tel, *Email;
    QPushButton *BtnFiltrar, *BtnXLS;
    core::ListaMarcacao* CartaQuery; // the grid DBGCarta and its marks
    db::MemDataSet Carta;

    void FormCreate();
    void BtnFiltrarClick();
    void CriaTabela();
    void BtnVisClick(QObject* Sender) override;
    void BtnXLSClick();
    CriteriosCarta criterios() const;
    // The letters' texts from the screen, the company and the server date.
    TextosCarta textos() const;
};

} // namespace nvx::receivables
