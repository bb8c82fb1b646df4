#pragma once
#include "cash/ranking/ranking.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Mostrar:" with the number of positions `Qtde` (digits only, "0" or blank for
// all), its up-down `UpDnParc` from 0 to `maximo` and `LblQtde`, which reads `todos`
// for all positions, else the number followed by `maiores`.
struct CampoPosicoes {
    QLineEdit* Qtde;
    QSpinBox* UpDnParc;
    QLabel* LblQtde;

    static CampoPosicoes cria(QWidget* corpo, QGridLayout* g, int linha, int maximo, const char* todos,
                              const char* maiores);
    // The number typed; 0 for all.
    int posicoes() const;
};

// What the two ranking screens share: the period, the person type, the order and
// the number of positions shown ("0" or blank for all, digits only).
struct CamposRanking {
    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    core::GrupoRadio* RGTipo;
    core::GrupoRadio* EdtOrdem;
    QLineEdit* Qtde;
    QSpinBox* UpDnParc;
    QLabel* LblQtde;

    // The period in row 0 of `g` and the other fields from row `linha`; the dates
    // start at the server's date. `LblQtde` reads `todos` for all positions, else
    // the number followed by `maisVendidos`.
    static CamposRanking cria(QWidget* corpo, QGridLayout* g, int linha, const char* todos, const char* maisVendidos);

    // The period into `c`; "Data inválida" with the focus on the date that does not read.
    bool lePeriodo(CriteriosVendas& c) const;
    QChar pessoa() const;
    OrdemRanking ordem() const;
    int posicoes() const;
    QString periodo() const;
};

} // namespace nvx::cash
