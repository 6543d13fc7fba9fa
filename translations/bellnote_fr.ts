<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutBox</name>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
</context>
<context>
    <name>AlertEngine</name>
    <message>
        <source>Executing File- </source>
        <translation>Exécution du fichier- </translation>
    </message>
    <message>
        <source>Battery Low</source>
        <translation>Batterie faible</translation>
    </message>
    <message>
        <source>Invalid File address to execute !</source>
        <translation>Adresse de fichier à exécuter non valide !</translation>
    </message>
</context>
<context>
    <name>AlertWindow</name>
    <message>
        <source>Alert</source>
        <translation>Alerte</translation>
    </message>
    <message>
        <source>Alert scroll bar</source>
        <translation>Barre de défilement de l’alerte</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Delay minutes</source>
        <translation>Minutes de report</translation>
    </message>
    <message>
        <source>&amp;Delay by</source>
        <translation>&amp;Reporter de</translation>
    </message>
    <message>
        <source>mins</source>
        <translation>min</translation>
    </message>
</context>
<context>
    <name>BellnoteError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Appel de procédure ou argument non valide</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Incompatibilité de type</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Error %1: %2</source>
        <translation>Erreur %1 : %2</translation>
    </message>
</context>
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>No application is available to open this file</source>
        <translation>Aucune application disponible pour ouvrir ce fichier</translation>
    </message>
</context>
<context>
    <name>EntryForm</name>
    <message>
        <source>Task cannot be empty</source>
        <translation>La tâche ne peut pas être vide</translation>
    </message>
    <message>
        <source>Task cannot contain control characters</source>
        <translation>La tâche ne peut pas contenir de caractères de contrôle</translation>
    </message>
    <message>
        <source>New Bellnote</source>
        <translation>Nouvelle alerte</translation>
    </message>
    <message>
        <source>Type of Task :</source>
        <translation>Type de tâche :</translation>
    </message>
    <message>
        <source>Type of Task</source>
        <translation>Type de tâche</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Task :</source>
        <translation>Tâche :</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Tâche</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Chemin :</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Parcourir</translation>
    </message>
    <message>
        <source>Time at which to bellnote</source>
        <translation>Heure de l’alerte</translation>
    </message>
    <message>
        <source>Hrs</source>
        <translation>H</translation>
    </message>
    <message>
        <source>Mins</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Sec</source>
        <translation>Sec</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>Heure actuelle</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Horloge</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>Date of Bellnote</source>
        <translation>Date de l’alerte</translation>
    </message>
    <message>
        <source>Type of Bellnote</source>
        <translation>Type d’alerte</translation>
    </message>
    <message>
        <source>&amp;Save Bellnote</source>
        <translation>&amp;Enregistrer l’alerte</translation>
    </message>
    <message>
        <source>&amp;Return to Bellnote</source>
        <translation>&amp;Retour à Bellnote</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Effacer</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Une fois</translation>
    </message>
    <message>
        <source>Once every Day</source>
        <translation>Chaque jour</translation>
    </message>
    <message>
        <source>Once every Week</source>
        <translation>Chaque semaine</translation>
    </message>
    <message>
        <source>Once every  Fortnight</source>
        <translation>Tous les 15 jours</translation>
    </message>
    <message>
        <source>Once every  Month</source>
        <translation>Chaque mois</translation>
    </message>
    <message>
        <source>Once every Year</source>
        <translation>Chaque année</translation>
    </message>
    <message>
        <source>Display Message</source>
        <translation>Afficher un message</translation>
    </message>
    <message>
        <source>Run a program / Open File</source>
        <translation>Lancer un programme / Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Task contains characters that the schedule file cannot hold</source>
        <translation>La tâche contient des caractères que le fichier des rappels ne peut pas contenir</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>This Software is being run for the first time on this machine hence, Kindly configure the settings of Bellnote</source>
        <translation>Ce logiciel est lancé pour la première fois sur cette machine ; veuillez configurer Bellnote</translation>
    </message>
</context>
<context>
    <name>NoTrayNotice</name>
    <message>
        <source>No notification area was found. Bellnote keeps running and shows its alerts; its icon appears when a notification area starts (on GNOME: the AppIndicator extension). Starting Bellnote again, from the application menu or a terminal, opens its choices. To end it, run: Bellnote --quit</source>
        <translation>Aucune zone de notification n&apos;a été trouvée. Bellnote continue de fonctionner et affiche ses alertes ; son icône apparaît dès qu&apos;une zone de notification démarre (sous GNOME : l&apos;extension AppIndicator). Relancer Bellnote, depuis le menu des applications ou un terminal, ouvre ses choix. Pour le fermer, lancez : Bellnote --quit</translation>
    </message>
</context>
<context>
    <name>ScheduleConversion</name>
    <message numerus="yes">
        <source>This schedule was written on another computer. Convert its %n entries for this computer?</source>
        <translation>
            <numerusform>Cette liste de rappels a été écrite sur un autre ordinateur. Convertir son rappel (%n) pour cet ordinateur ?</numerusform>
            <numerusform>Cette liste de rappels a été écrite sur un autre ordinateur. Convertir ses %n rappels pour cet ordinateur ?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScheduleStore</name>
    <message>
        <source>Corrupt Installation, Uninstall Bellnote and Reinstall the same !</source>
        <translation>Installation endommagée. Désinstallez Bellnote puis réinstallez-le !</translation>
    </message>
    <message>
        <source>Bellnote updated</source>
        <translation>Bellnote mis à jour</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Ligne %1 : %2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Unable to open registry key %1 for reading.</source>
        <translation>Impossible d&apos;ouvrir la clé de registre %1 en lecture.</translation>
    </message>
    <message>
        <source>Unable to save registry key %1 in %2.</source>
        <translation>Impossible d&apos;enregistrer la clé de registre %1 dans %2.</translation>
    </message>
    <message>
        <source>Unable to remove registry value %1.</source>
        <translation>Impossible de supprimer la valeur de registre %1.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Bellnote - Settings</source>
        <translation>Bellnote - Paramètres</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Démarrer à la connexion</translation>
    </message>
    <message>
        <source>&amp;Enable sound alarm</source>
        <translation>&amp;Alarme sonore</translation>
    </message>
    <message>
        <source>&amp;Close this window</source>
        <translation>&amp;Fermer cette fenêtre</translation>
    </message>
    <message>
        <source>&amp;Select Sound</source>
        <translation>&amp;Choisir le son</translation>
    </message>
    <message>
        <source>Battery alarm threshold (%)</source>
        <translation>Seuil d’alarme batterie (%)</translation>
    </message>
    <message>
        <source>Enable &amp;Battery Alarm</source>
        <translation>&amp;Alarme batterie</translation>
    </message>
    <message>
        <source>Start at Windows startup</source>
        <translation>Lancer au démarrage de Windows</translation>
    </message>
    <message>
        <source>Not all settings could be saved. Close this window again to try once more; it then closes even if saving fails.</source>
        <translation>Certains réglages n&apos;ont pas pu être enregistrés. Fermez de nouveau cette fenêtre pour réessayer ; elle se ferme alors même si l&apos;enregistrement échoue.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Bellnote is already running.</source>
        <translation>Bellnote est déjà lancé.</translation>
    </message>
</context>
<context>
    <name>StatusCells</name>
    <message>
        <source>Sr.No.|Date/Time                             |Message                                                                              </source>
        <translation>N°|Date/Heure                             |Message                                                                              </translation>
    </message>
    <message>
        <source>Damaged line</source>
        <translation>Ligne endommagée</translation>
    </message>
</context>
<context>
    <name>StatusList</name>
    <message>
        <source>Display Bellnote Status</source>
        <translation>État des alertes</translation>
    </message>
    <message>
        <source>Bellnote entries</source>
        <translation>Alertes</translation>
    </message>
    <message>
        <source>&amp;Return to Bellnote</source>
        <translation>&amp;Retour à Bellnote</translation>
    </message>
    <message>
        <source>&amp;Delete Bellnote</source>
        <translation>&amp;Supprimer l’alerte</translation>
    </message>
    <message>
        <source>Delete Bellnote with message <byte value="xd"/>
</source>
        <translation>Supprimer l’alerte au message <byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Bellnote is ON</source>
        <translation>Bellnote est actif</translation>
    </message>
    <message>
        <source>If you close Bellnote Now, It will not be able to alert you for this current session !</source>
        <translation>Si vous fermez Bellnote maintenant, il ne pourra plus vous alerter pendant cette session !</translation>
    </message>
    <message>
        <source>Press Ok button to continue with Bellnote </source>
        <translation>Appuyez sur OK pour continuer avec Bellnote </translation>
    </message>
    <message>
        <source>Press Cancel to Close Bellnote</source>
        <translation>Appuyez sur Annuler pour fermer Bellnote</translation>
    </message>
    <message>
        <source>A&amp;bout Bellnote</source>
        <translation>À &amp;propos de Bellnote</translation>
    </message>
    <message>
        <source>&amp;Add New Bellnote</source>
        <translation>&amp;Nouvelle alerte</translation>
    </message>
    <message>
        <source>&amp;Display Status</source>
        <translation>&amp;Afficher l’état</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>Para&amp;mètres</translation>
    </message>
    <message>
        <source>&amp;Close Bellnote</source>
        <translation>&amp;Fermer Bellnote</translation>
    </message>
</context>
<context>
    <name>WindowsError</name>
    <message>
        <source>The system cannot find the file specified.</source>
        <translation>Le fichier spécifié est introuvable.</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>Le chemin d’accès spécifié est introuvable.</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>Accès refusé.</translation>
    </message>
    <message>
        <source>The media is write protected.</source>
        <translation>Le support est protégé en écriture.</translation>
    </message>
    <message>
        <source>The device is not ready.</source>
        <translation>Le périphérique n’est pas prêt.</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process.</source>
        <translation>Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus.</translation>
    </message>
    <message>
        <source>The process cannot access the file because another process has locked a portion of the file.</source>
        <translation>Le processus ne peut pas accéder au fichier car un autre processus en a verrouillé une partie.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Le disque est plein.</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>Espace insuffisant sur le disque.</translation>
    </message>
    <message>
        <source>The filename or extension is too long.</source>
        <translation>Le nom du fichier ou de l’extension est trop long.</translation>
    </message>
    <message>
        <source>The requested operation cannot be performed on a file with a user-mapped section open.</source>
        <translation>L’opération demandée ne peut pas être effectuée sur un fichier ayant une section mappée utilisateur ouverte.</translation>
    </message>
    <message>
        <source>Unknown error %1</source>
        <translation>Erreur inconnue %1</translation>
    </message>
</context>
</TS>
