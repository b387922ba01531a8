# The source RPM that the RPMs name as theirs: rpmbuild -ts of the source
# archive, the archive and its recipe; made once, where the release has an
# RPM.
# Loaded by cmake/release/formats.cmake, whose functions it takes. Gives
# posneg_format_srpm() and the step srpm.
include_guard(GLOBAL)

posneg_format(srpm SCOPE release STEM posneg-{version}-1.src ENDING .rpm MADE_OF source rpm
  # The source archive and the recipe that rpmbuild -ts took out of it.
  LIST ${CMAKE_COMMAND} -E chdir {dir} rpm -qpl --nosignature {name}
  ENTRIES posneg-{version}.tar.gz posneg.spec
  MAINTAINER "Packager=${CMAKE_COMMAND} -E chdir {dir} rpm -qp --nosignature --qf %{PACKAGER} {name}"
             "%changelog=${CMAKE_COMMAND} -E chdir {dir} rpm -qp --nosignature --qf %{CHANGELOGNAME} {name}"
  CONTENTS entries
  PACK posneg_pack_srpm INPUTS FILE:ARCHIVE OUT)

function(posneg_format_srpm target build)
  posneg_release_files_of(source "" source)
  posneg_record_field(posneg_release_file ${source} path archive)
  posneg_format_file(srpm "" MADE_OF ${ARGN} FOR "The source RPM" TOOLS rpmbuild bwrap
    PACKAGES rpm bubblewrap COMMENT "Building {file} with rpmbuild -ts" STEP ARCHIVE ${archive})
endfunction()

# Makes the source RPM with rpmbuild -ts, as a packager makes it of the
# source archive: the archive and the recipe that it holds, owned by root
# with mode 644 whoever builds it, under whatever umask. Its header keeps
# the recipe as rpm expanded it, with rpm's folders in it: rpmbuild sees its
# work folder at one fixed path, and the number of jobs is fixed.
function(posneg_pack_srpm)
  posneg_lines(work COMMAND mktemp -d /tmp/posneg-rpm-XXXXXX)
  get_filename_component(name ${archive} NAME)
  file(COPY_FILE ${archive} ${work}/${name})
  set(seen /tmp/posneg-srpm)
  posneg_rpmbuild(${work} ${seen} SRPMS/posneg-${release_version}-1.src.rpm srpm ${out}
                  -ts --define "_srcdefattr (0644,root,root)" --define "_smp_build_ncpus 1" ${seen}/${name})
endfunction()
