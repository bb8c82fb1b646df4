// The identification rules, run on every document: version, key, state,
// dates against the reception moment, emission type and environment.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/contextoregras.h"
#include "fiscal/nfe_services/regrasnegocios.h"

namespace nvx::nfe {

// Every c.rejeita call takes the condition under which the document fails, followed by its
// message. No test returns early, so one document can collect several messages, in the order of
// the calls.
void RegrasIdentificacao(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const TIde& ide = n.Ide;
    const TdfTipoEmissao forma = c.conf.FormaEmissao;
    // This looks at the document's own emission type, while forma is the form the component is set
    // to; the contingency rules below compare the two.
    const bool tipoSCANSVC = Entre(ide.tpEmis, {teSCAN, teSVCAN, teSVCRS});

    c.rejeita(n.infNFe.Versao() < 3.1, "701-Rejeição: Versão inválida");
    c.rejeita(!ChaveConfereComCampos(n), "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à "
                                         "concatenação dos campos correspondentes");
    c.rejeita(!CodigoNumericoAceito(ide.cNF, ide.nNF), "897-Rejeição: Código numérico em formato inválido ");
    // The state is the first two digits of the municipality code: 3550308 gives 35, which must
    // equal UFCodigo. Both sides are compared as text.
    c.rejeita(QString::number(n.Emit.EnderEmit.cMun).left(2) != QString::number(c.conf.UFCodigo),
              "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
    // Only a moment strictly after c.R fails, so a document stamped at the very instant of
    // reception passes.
    c.rejeita(ide.dEmi > c.R, "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento");
    c.rejeita(MaisDe30Dias(ide.dEmi, c.R), "228-Rejeição: Data de Emissão muito atrasada");
    c.rejeita(!ChaveAcessoValida(n.infNFe.ID), "253-Rejeição: Digito Verificador da chave de acesso composta inválida");
    c.rejeita(!CodigoMunicipioValido(ide.cMunFG), "270-Rejeição: Código Município do Fato Gerador: dígito inválido");
    c.rejeita(DoisPrimeirosDigitos(ide.cMunFG) != ObterCodigoUF(n.Emit.EnderEmit.UF),
              "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente");
    c.rejeita(tipoSCANSVC && forma == teNormal,
              "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC");
    c.rejeita(forma == teSCAN && ide.tpEmis != teSCAN,
              "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN");
    // Either SVC type is accepted under either SVC form: with forma at teSVCAN a document marked
    // teSVCRS passes, while one marked teNormal fails.
    c.rejeita(Entre(forma, {teSVCAN, teSVCRS}) && !Entre(ide.tpEmis, {teSVCAN, teSVCRS}),
              "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada");
    c.rejeita(c.conf.Ambiente != ide.tpAmb, "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento "
                                            "(Tipo do ambiente da NF-e difere do ambiente do Web Service)");
    c.rejeita(Entre(ide.procEmi, {peAvulsaFisco, peAvulsaContribuinte}) && ide.tpEmis != teNormal,
              "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido");
    // Normal emission must carry neither the reason nor the contingency date; one of them alone is
    // enough to fail.
    c.rejeita(ide.tpEmis == teNormal && (!ide.xJust.isEmpty() || !ide.dhCont.isZero()),
              "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal");
    c.rejeita(Entre(ide.tpEmis, {teContingencia, teFSDA, teOffLine}) && ide.xJust.isEmpty(),
              "557-A Justificativa de entrada em contingência deve ser informada");
    c.rejeita(ide.dhCont > c.R, "558-Rejeição: Data de entrada em contingência posterior a data de recebimento");
    // A zero dhCont means that no contingency was entered, so the zero test keeps such documents
    // out of the age check.
    c.rejeita(!ide.dhCont.isZero() && MaisDe30Dias(ide.dhCont, c.R),
              "569-Rejeição: Data de entrada em contingência muito atrasada");
}

} // namespace nvx::nfe
