/*
 * Builds the shared datasets, each bound to the one connection handed to the constructor, and
 * defines the global pointer through which the program reaches them. The module keeps a reference
 * to the connection and does not own it, so the connection must outlive the module.
 */
#include "core/tdm.h"
#include "platform/db/connection.h"

namespace nvx::core {

// The constructor does not set this pointer and the destructor does not clear it. Whoever owns the
// module assigns it after construction and puts it back to null before the module is freed.
TDM* DM = nullptr;

TDM::TDM(db::Connection& c)
    : ESPEC(&c), US(&c), Empr(&c), Status(&c), FPG(&c), Bco(&c), TRANSP(&c), OP(&c), SetupECF(&c), TabICMS(&c),
      Tipo_Cliente(&c), AxComissoes(&c), Tipo_Produto(&c), Base(&c), CTRVER(&c), HistVer(&c), CFG(&c), SetBol(&c),
      SETUPNF(&c), CTRDFE(&c), LOGUS(&c), LogSite(&c), STSITE(&c), AUDITORIA(&c), QryCTRCX(&c), Atendente(&c),
      Vendedor(&c), Feriados(&c), Moedas(&c), PAISES(&c), Municipios(&c), ZFM(&c), Selos(&c), NFEXP(&c), Conserv(&c),
      qryUF(&c), qryUFAdquirente(&c), LV(&c), LvEst(&c), PesqLv(&c), qtlv(&c), SelLv(&c), AltCusto(&c), LvDupl(&c),
      PosEst(&c), Est(&c), LpEst(&c), Editoras(&c), LV_MP(&c), CAD_EV(&c), AuxPlan(&c), AuxProd(&c), EDIT_MP(&c),
      EditMP(&c), EditMPADOQuery(&c), TabMP(&c), FFExt(&c), Secao(&c), AltLv(&c), ImpEst(&c), AltNB(&c), RCad(&c),
      MovLv(&c), Clientes(&c), Fornec(&c), Filial(&c), CF(&c), Escolas(&c), Contatos(&c), Entrega(&c), Alunos(&c),
      MalaDir(&c), CFDesc(&c), CFLV(&c), SERIES(&c), Lista(&c), Ctr(&c), Ctrped(&c), Mov(&c), Ped(&c), Pedfor(&c),
      NF(&c), ChNF(&c), Fin(&c), Caixa(&c), Recibos(&c), CtrRec(&c), Inv(&c), DI(&c), DifPed(&c), Troca(&c), OrcFin(&c),
      AgrFin(&c), Hist(&c), Etiq(&c), Etiquetas(&c), Correios(&c), Serv_Correios(&c), Ult(&c), AuxNF(&c),
      AxExame1(&c), AxReserva1(&c), AxDevFF1(&c), AxMovFil1(&c), PendFF(&c), AuditCgr(&c), LvExame(&c), QtRes(&c),
      QtPed(&c), PedAberto(&c), PedZero(&c), ChQtAnt(&c), ChPed(&c), ChPedEsg(&c), Vlivro(&c), VDia(&c), VHora(&c),
      CtrOUTROS(&c), HistLv(&c), Histcl(&c), COMSECAO(&c), ComEd(&c), ComProd(&c), ComCli(&c), AxPgto(&c), AxRec(&c),
      AxBol(&c), Bol(&c), AxRemBol(&c), Conta(&c), Cad(&c), Aux(&c), AuxMov(&c), Tab(&c), AxLkp(&c), conn_(c)
{
    // The only dataset given its text here; the scratch queries get theirs from each user.
    AxLkp.setSql(QStringLiteral("select * from Axlkp"));
}

TDM::~TDM() = default;

void TDM::AbreTabelasAuxiliares()
{
}

} // namespace nvx::core
